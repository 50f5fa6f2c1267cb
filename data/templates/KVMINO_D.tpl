# Chamber data: one page a chamber, a block of 48 rows by 10 columns (A to J).
# The report fills A1, A4, A6, A7, I14:I17, I21:I23, C26 (the insulation
# kind), C27:C29 with I27:I29, E30, C31 and I31 (the forced k and the mean
# around), C34:C37 with I34:I37
# (row 37 the load per person), A40, I41:I43 (and A43), A45, D46 and I46;
# every later page is a copy of Sheet2.

style base      font="Arial" size=9 valign=center
style manager   from=base italic colour=#404040
style title     from=base size=14 bold align=center colour=#1F3864 border-bottom=medium
style caption   from=base size=7 colour=#7F7F7F
style project   from=base size=11 bold
style chamber   from=base size=11 bold colour=#1F3864
style name      from=base size=11
style section   from=base bold fill=#DCE6F1 border-top=thin border-bottom=thin
style label     from=base
style unit      from=base size=8 colour=#404040
style value     from=base align=right border=thin format="0.0"
style percent   from=base align=right border=thin format="0"
style area      from=base align=right border=thin format="#,##0.00"
style size      from=base align=right border=thin format="0.00"
style kilos     from=base align=right border=thin format="#,##0.0"
style watts     from=base align=right border=thin format="#,##0"
style heat      from=base align=right border=thin format="0.000"
style text      from=base border=thin
style use       from=base bold border=thin

sheet Sheet1 active
default-row 15
columns A:B=12 C=10 D=8 E=3 F=8 G=12 H=6 I=10 J=8
rows 1=16.5 2=22 3=11 5=6 8:11=8 13=5 18=8 20=5 24=8 33=5 39=5 44=6
page portrait paper=A4 margins=0.6,0.5,0.5,0.5 fit=1,0 center=h

A1 manager
A2:J2 title
A2 title "CHAMBER DATA SHEET"
merge A2:J2
A3 caption "SUBJECT - TITLE OF CURRENT PROJECT"
A4 project
A6 chamber
A7 name

A12:J12 section
A12 section "OUTDOOR AND CHAMBER CONDITIONS"
A14 label "Outdoor Air Temperature (Dry Bulb)"
A15 label "Outdoor Air Relative Humidity"
A16 label "Chamber Temperature"
A17 label "Chamber Relative Humidity"
I14 value
I15 percent
I16 value
I17 percent
J14 unit "°C"
J15 unit "%"
J16 unit "°C"
J17 unit "%"

A19:J19 section
A19 section "CHAMBER SIZE AND AIR CHANGES"
A21 label "Floor Area of Chamber"
A22 label "Volume of Chamber"
A23 label "Air Changes"
I21:I22 area
I23 size
J21 unit "m²"
J22 unit "m³"
J23 unit "per 24h"

A25:J25 section
A25 section "DIMENSIONS, WALLS AND INSULATION"
A26 label "Insulation Kind"
C26:F26 text
merge C26:F26
A27 label "Mean Width"
A28 label "Height"
A29 label "Wall Kind"
C27:C28 size
C29:F29 text
merge C29:F29
D27 unit "m"
D28 unit "m"
G27 label "Mean Depth"
G28 label "Wall Thickness"
G29 label "Insulation Thickness"
I27 size
I28 value
I29 percent
J27 unit "m"
J28 unit "cm"
J29 unit "mm"
A30 label "Kind of Use :"
E30:H30 use
merge E30:H30
A31 label "Forced < k >"
C31 heat
D31 unit "kcal/h.m².°C"
G31 label "Mean Temp. Around"
I31 value
J31 unit "°C"

A32:J32 section
A32 section "PEOPLE, LIGHTS AND APPLIANCES"
A34 label "Number of People"
A35 label "Lighting"
A36 label "Appliances"
C34 percent
C35:C36 watts
D34 unit "persons"
D35 unit "W"
D36 unit "W"
G34 label "Hours of Presence"
G35 label "Hours of Lighting"
G36 label "Operating Hours"
I34:I36 value
J34 unit "h/day"
J35 unit "h/day"
J36 unit "h/day"
A37 label "Sensible Load per Person"
G37 label "Latent per Person"
C37 value
I37 value
D37 unit "kcal/h"
J37 unit "kcal/h"

A38:J38 section
A38 section "PRODUCT AND PACKAGING"
A40 label
A41 label "Daily Loading of Product"
A42 label "Entering Temperature of Product"
A43 label "Time Available for Product's Cooling Down"
I41 kilos
I42 value
I43 value
J41 unit "kg/24h"
J42 unit "°C"
J43 unit "h"
A45 label "Packaging Material : "
A46 label "Specific Heat of Packaging"
D46 heat
E46 unit "kcal/kg.°C"
G46 label "Weight of Packaging"
I46 kilos
J46 unit "kg"
protect

sheet Sheet2 copy=Sheet1
