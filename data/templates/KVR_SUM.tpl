# Group sums: a block of 57 rows by 3 columns (A labels, B values, C units)
# with room for 32 chamber lines (A10:A41); the report copies rows 1 to 57
# for each further page and writes the sums into rows 45 to 55 of the last.

style base      font="Arial" size=10 valign=center
style manager   from=base size=9 italic colour=#404040
style title     from=base size=14 bold align=center colour=#1F3864 border-bottom=medium
style caption   from=base size=7 colour=#7F7F7F
style project   from=base size=11 bold
style section   from=base bold fill=#DCE6F1 border-top=thin border-bottom=thin
style continued from=base size=9 italic
style line      from=base size=9 border-bottom=hair
style label     from=base
style unit      from=base size=9 colour=#404040
style load      from=base align=right border=thin format="#,##0.00"
style whole     from=base align=right border=thin format="0"
style total     from=base size=11 bold border-top=medium border-bottom=medium border-left=medium
style totalvalue from=base size=11 bold align=right border=medium format="#,##0.00"
style totalunit from=base size=10 bold border-top=medium border-bottom=medium border-right=medium

sheet Sheet1 active
default-row 12.75
columns A=62 B=16 C=14
rows 1=15.75 2=22 3=11 4=15 5=6 7=6 9=4 42=8 44=5 50=8 55=20
page portrait paper=A4 margins=0.6,0.5,0.5,0.5 fit=1,0 center=h

A1 manager
A2:C2 title
A2 title "GROUP SUMS OF COOLING LOADS"
merge A2:C2
A3 caption "SUBJECT - TITLE OF CURRENT PROJECT"
A4 project
A6:C6 section
A6 section "CHAMBERS OF THE GROUP"
A8 continued
A10:C41 line

A43:C43 section
A43 section "SUMS OF THE HEAT GAINS  (per 24 Hours)"
A45 label "Heat Gain through Walls, Floor and Ceiling"
A46 label "Heat Gain from People, Lights and Appliances"
A47 label "Heat Gain from Air Changes"
A48 label "Heat Gain from Product Cooling Down"
A49 label "Heat Gain from Product Packaging"
B45:B49 load
C45:C49 unit

A51:C51 section
A51 section "POWER NEEDED"
A52 label "Load Increment"
A53 label "Operating Hours of the Compressor per Day"
A54 label "Concurrency"
B52:B54 whole
C52 unit " [%]"
C53 unit " [h/day]"
C54 unit " [%]"
A55 total "POWER NEEDED"
B55 totalvalue
C55 totalunit
protect
