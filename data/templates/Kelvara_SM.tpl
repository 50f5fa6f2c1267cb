# Results summary: 29 chamber lines a page, a block of 43 rows by 13 columns
# (A to M). The report fills A1, A4, the unit captions G11:J11 and M11, and
# rows 12 to 40 (A to M) with one chamber each; later pages are copies of
# Sheet2, with rows 41 and 42 as narrow spacers.

style base      font="Arial" size=9 valign=center
style manager   from=base italic colour=#404040
style title     from=base size=13 bold align=center colour=#1F3864 border-bottom=medium
style caption   from=base size=7 colour=#7F7F7F
style project   from=base size=11 bold
style head      from=base bold align=center wrap fill=#DCE6F1 border=thin
style unit      from=base size=8 align=center fill=#DCE6F1 border=thin
style number    from=base align=center border=thin
style area      from=base align=right border=thin format="#,##0.00"
style product   from=base border=thin
style kilos     from=base align=right border=thin format="#,##0.0"
style hours     from=base align=right border=thin format="0.0"
style load      from=base align=right border=thin format="#,##0.00"
style whole     from=base align=right border=thin format="0"
style capacity  from=base bold align=right border=thin format="#,##0.00" fill=#F2F2F2
style footnote  from=base size=7 italic colour=#7F7F7F

sheet Sheet1 active
default-row 12.75
columns A=8 B:C=8 D=22 E=10 F=8 G:J=12 K:L=7 M=13
rows 1=16.5 2=20 3=11 4=15 5=6 6=13 7:10=10.5 11=13 41:42=6.75 43=11
page landscape paper=A4 margins=0.4,0.4,0.35,0.35 fit=1,0 center=h

A1 manager
A2:M2 title
A2 title "COOLING LOAD CALCULATION  -  RESULTS SUMMARY"
merge A2:M2
A3 caption "SUBJECT - TITLE OF CURRENT PROJECT"
A4 project

A6:M11 head
A6 head "Chamber No"
B6 head "Floor Area"
C6 head "Volume"
D6 head "Product"
E6 head "Daily Loading"
F6 head "Cooling Down Time"
G6 head "HEAT GAINS  (per 24 Hours)"
G7 head "People, Lights, Appliances"
H7 head "Walls"
I7 head "Product"
J7 head "Air Changes"
K6 head "Safety Increase"
L6 head "Running Hours"
M6 head "Required Capacity"
merge A6:A10 B6:B10 C6:C10 D6:D10 E6:E10 F6:F10 G6:J6 G7:G10 H7:H10 I7:I10 J7:J10 K6:K10 L6:L10 M6:M10
A11:M11 unit
B11 unit "[ m² ]"
C11 unit "[ m³ ]"
E11 unit "[ kg/24h ]"
F11 unit "[ h ]"
K11 unit "[ % ]"
L11 unit "[ h/24h ]"

A12:A40 number
B12:C40 area
D12:D40 product
E12:E40 kilos
F12:F40 hours
G12:J40 load
K12:L40 whole
M12:M40 capacity
A43 footnote "Heat gains per 24 hours and the required capacity in the unit chosen on the results form."
protect

sheet Sheet2 copy=Sheet1
