# Results per chamber: one page a chamber, a block of 52 rows by 3 columns
# (A labels, B values, C units). The report fills A1, A5, A8, A9, B16:B19,
# B22:B24, A27, B28:B30 (and A30), A32, B33:B34, B38:B42 with C38:C42,
# B45:B46 and B48:C48; every later page is a copy of Sheet2.

style base       font="Arial" size=10 valign=center
style manager    from=base size=9 italic colour=#404040
style title      from=base size=14 bold align=center border-bottom=medium colour=#1F3864
style caption    from=base size=7 colour=#7F7F7F
style project    from=base size=11 bold
style chamber    from=base size=11 bold colour=#1F3864
style name       from=base size=11
style section    from=base size=10 bold fill=#DCE6F1 border-top=thin border-bottom=thin
style label      from=base
style unit       from=base size=9 colour=#404040
style temp       from=base align=right border=thin format="0.0"
style percent    from=base align=right border=thin format="0"
style area       from=base align=right border=thin format="#,##0.00"
style changes    from=base align=right border=thin format="0.00"
style kilos      from=base align=right border=thin format="#,##0.0"
style heat       from=base align=right border=thin format="0.000"
style load       from=base align=right border=thin format="#,##0.00"
style hours      from=base align=right border=thin format="0.0"
style total      from=base size=11 bold border-top=medium border-bottom=medium border-left=medium
style totalvalue from=base size=11 bold align=right border=medium format="#,##0.00"
style totalunit  from=base size=10 bold border-top=medium border-bottom=medium border-right=medium
style footnote   from=base size=7 italic colour=#7F7F7F

sheet Sheet1 active
default-row 14.25
columns A=66 B=16 C=14
rows 1=15.75 2=6 3=22 4=11 6=6 10:13=9 15=5 20=9 25=9 31=6 35=9 37=5 43=9 47=6 48=20 49:52=10
page portrait paper=A4 margins=0.6,0.5,0.5,0.5 fit=1,0 center=h

A1 manager
A3:C3 title
A3 title "COOLING LOAD CALCULATION  -  RESULTS"
merge A3:C3
A4 caption "SUBJECT - TITLE OF CURRENT PROJECT"
A5 project
A8 chamber
A9 name

A14:C14 section
A14 section "OUTDOOR AND CHAMBER CONDITIONS"
A16 label "Outdoor Air Temperature (Dry Bulb)"
A17 label "Outdoor Air Relative Humidity"
A18 label "Chamber Temperature"
A19 label "Chamber Relative Humidity"
B16 temp
B17 percent
B18 temp
B19 percent
C16 unit "[ °C ]"
C17 unit "[ % ]"
C18 unit "[ °C ]"
C19 unit "[ % ]"

A21:C21 section
A21 section "CHAMBER SIZE AND AIR CHANGES"
A22 label "Floor Area of Chamber"
A23 label "Volume of Chamber"
A24 label "Air Changes"
B22 area
B23 area
B24 changes
C22 unit "[ m² ]"
C23 unit "[ m³ ]"
C24 unit "[ per 24h ]"

A26:C26 section
A26 section "PRODUCT AND PACKAGING"
A27 label
A28 label "Daily Loading of Product"
A29 label "Entering Temperature of Product"
A30 label "Cooling Down Time of Product"
B28 kilos
B29 temp
B30 hours
C28 unit "[ kg/24h ]"
C29 unit "[ °C ]"
C30 unit "[ h ]"
A32 label "Product Packaging Kind : "
A33 label "Specific Heat of Packaging"
A34 label "Weight of Packaging"
B33 heat
B34 kilos
C33 unit "[ kcal/kg.°C ]"
C34 unit "[ kg ]"

A36:C36 section
A36 section "HEAT GAINS  (per 24 Hours)"
A38 label "Heat Gain through Walls, Floor and Ceiling"
A39 label "Heat Gain from People, Lights and Appliances"
A40 label "Heat Gain from Air Changes"
A41 label "Heat Gain from Product Cooling Down"
A42 label "Heat Gain from Product Packaging"
B38:B42 load
C38:C42 unit

A44:C44 section
A44 section "REFRIGERATION CAPACITY"
A45 label "Safety Increase"
A46 label "Daily Running Hours of the Machinery"
B45 percent
B46 hours
C45 unit "[ % ]"
C46 unit "[ h/24h ]"
A48 total "REQUIRED REFRIGERATION CAPACITY"
B48 totalvalue
C48 totalunit
A51 footnote "All loads in the unit chosen on the results form."

protect

sheet Sheet2 copy=Sheet1
