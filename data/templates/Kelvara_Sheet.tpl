# More-than-24-hours sheet of one chamber: one page (A labels, C values,
# D units). The report fills A1:A4, C5:C7, C10:C23, C25:C29, C31:C36, C41,
# C46, C49, C51 and A58 (and empties A59:A60); it sets rows 45 and 46 to
# 36 points. It also writes what the sheet works out, as the
# more-than-24-hours form shows it: C47 the energy of the first 24 hours
# (the five 24-hour loads), C48 the total energy load (C47 and C46) and
# C53:C56 the power needed to cover it in C51 hours, raised by C49 %.
# A57 says why that power is below the chamber's own capacity, when it is
# (the report then sets row 57 to 27 points).

style base      font="Arial" size=9 valign=center
style manager   from=base italic colour=#404040
style head      from=base size=10 bold
style title     from=base size=12 bold align=center colour=#1F3864 border-bottom=medium
style section   from=base bold fill=#DCE6F1 border-top=thin border-bottom=thin
style label     from=base
style energy    from=base bold
style unit      from=base size=8 colour=#404040
style value     from=base align=right border=thin format="#,##0.00"
style whole     from=base align=right border=thin format="0"
style kappa     from=base align=right border=thin format="0.000"
style load      from=base bold align=right border=thin format="#,##0.00"
style note      from=base italic wrap valign=top colour=#404040
style bigload   from=base bold wrap
style bigvalue  from=base size=10 bold align=right border=medium format="#,##0.00"
style power     from=base size=10 bold align=right border=thin format="#,##0"
style powerkw   from=power format="#,##0.0"
style file      from=base size=8 italic colour=#7F7F7F
style warning   from=base bold wrap valign=top colour=#B00000

sheet Sheet1 active
default-row 12.75
columns A=52 B=6 C=14 D=16
rows 1=15 5=13.5 8=6 9=15 24=15 30=15 37:39=6 40=15 42:43=6 44=15 45:46=36 47=15 48=18 50=6
rows 52=6 53:56=15 57=6
page portrait paper=A4 margins=0.6,0.5,0.6,0.5 header-margin=0.3 fit=1,1 center=h
page header="&C&\"Arial,Bold\"&11CALCULATION SHEET  -  COOLING DOWN OF THE PRODUCT IN MORE THAN 24 HOURS"

A1 manager
A2 head
A3 head
A4 head
A5 label "Chamber's Mean Width"
A6 label "Chamber's Mean Depth"
A7 label "Chamber's Height"
C5:C7 value
D5 unit "[ m ]"
D6 unit "[ m ]"
D7 unit "[ m ]"

A9:D9 section
A9 section "WALLS, PEOPLE, LIGHTS AND APPLIANCES"
A10 label "Insulation Thickness"
A11 label "Overall Heat Transfer Coefficient K"
A12 label "Chamber's Temperature"
A13 label "Outdoor Air Temperature"
A14 label "Outdoor Air Relative Humidity"
A15 label "Mean Surrounding Temperature"
A16 energy "Energy Load Due To Thermal Conductivity of Chamber's Walls"
A17 label "Number of People"
A18 label "Hours of Presence of People"
A19 label "Heat Released per Person"
A20 label "Lighting"
A21 label "Hours of Lighting"
A22 label "Appliances"
A23 label "Operating Hours of Appliances"
C10 whole
C11 kappa
C12:C15 value
C16 load
C17 whole
C18:C23 value
D10 unit "[ mm ]"
D11 unit "[ kcal/h.m².°C ]"
D12 unit "[ °C ]"
D13 unit "[ °C ]"
D14 unit "[ % ]"
D15 unit "[ °C ]"
D16 unit "[ Kcal/24h ]"
D17 unit "[ persons ]"
D18 unit "[ h ]"
D19 unit "[ kcal/h ]"
D20 unit "[ W ]"
D21 unit "[ h ]"
D22 unit "[ W ]"
D23 unit "[ h ]"

A24:D24 section
A24 section "AIR CHANGES AND PRODUCT LOADING"
A25 label "Entering Air Temperature"
A26 label "Air Changes"
A27 energy "Energy Load Due To Infiltration of Outside Air, in Chamber"
A28 label "Daily Loading of Product"
A29 label "Respiration Heat of Product"
C25:C26 value
C27 load
C28:C29 value
D25 unit "[ °C ]"
D26 unit "[ per 24h ]"
D27 unit "[ Kcal/24h ]"
D28 unit "[ kg/24h ]"
D29 unit "[ kcal/kg.24h ]"

A30:D30 section
A30 section "PRODUCT: THERMAL PROPERTIES AND COOLING DOWN"
A31 label "Specific Heat above Freezing Point"
A32 label "Specific Heat below Freezing Point"
A33 label "Latent Heat of Freezing"
A34 label "Freezing Point"
A35 label "Entering Temperature of Product"
A36 label "Time for Cooling Down the Product"
C31:C32 kappa
C33:C36 value
D31 unit "[ kcal/kg.°C ]"
D32 unit "[ kcal/kg.°C ]"
D33 unit "[ kcal/kg ]"
D34 unit "[ °C ]"
D35 unit "[ °C ]"
D36 unit "[ h ]"

A40:D40 section
A40 section "PACKAGING"
A41 energy "Energy Load Due To Cooling Down of Product's Packaging"
C41 load
D41 unit "[ Kcal/24h ]"

A44:D44 section
A44 section "COVERAGE OF NEEDS IN MORE THAN 24 HOURS"
A45 note "The walls, the people, lights and appliances and the air changes load the chamber for as long as the product is cooled down; the energy they add beyond the first 24 hours:"
merge A45:D45
A46 bigload "ENERGY LOAD (EXCEPT PRODUCT LOAD and PACKING LOAD) beyond the first 24 Hours"
merge A46:B46
C46 bigvalue
D46 unit "[ Kcal ]"
A47 label "Energy Load of the First 24 Hours, From Any Source"
C47 value
D47 unit "[ Kcal ]"
A48 energy "TOTAL ENERGY LOAD FROM ANY SOURCE"
C48 bigvalue
D48 unit "[ Kcal ]"
A49 energy "INCREMENT, %"
C49 whole
D49 unit "[ % ]"
A51 energy "TIME NEEDED TO COVER THE WHOLE ENERGY LOAD"
C51 value
D51 unit "[ HOURS ]"
A53 energy "CHAMBER'S POWER NEEDED"
C53 powerkw
D53 unit "[ Kw ]"
C54:C56 power
D54 unit "[ Watts ]"
D55 unit "[ Kcal/h ]"
D56 unit "[ Btu/h ]"
A57 warning
merge A57:D57
A58 file
protect
