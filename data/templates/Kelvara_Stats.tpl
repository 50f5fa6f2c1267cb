# Load statistics per square and cubic metre. The report fills A1, D2, H2
# and the unit captions K6, M6, N6, O6 of Sheet1 and Sheet2, pastes row 1 of
# Sheet2 (columns A to O) for each chamber from row 7 of Sheet1 on, then
# row 3 of Sheet2 as the totals row. Sheet3 goes when the report is saved.

style base      font="Arial" size=9 valign=center
style project   from=base size=12 bold
style label     from=base
style labelr    from=base align=right
style hours     from=base bold align=left format="0"
style manager   from=base bold
style title     from=base size=12 bold align=center colour=#1F3864 border-bottom=medium
style head      from=base bold align=center wrap fill=#DCE6F1 border=thin
style unit      from=base size=8 align=center fill=#DCE6F1 border=thin
style number    from=base align=center border=thin
style text      from=base border=thin
style area      from=base align=right border=thin format="#,##0.00"
style size      from=base align=right border=thin format="0.00"
style temp      from=base align=right border=thin format="0.0"
style kilos     from=base align=right border=thin format="#,##0.0"
style load      from=base align=right border=thin format="#,##0.00"
style factor    from=base align=right border=thin format="0.00"
style total     from=base bold fill=#F2F2F2 border-top=double border-bottom=thin
style totalarea from=total align=right format="#,##0.00"
style totaltext from=total align=right

sheet Sheet1 active
default-row 12.75
columns A=5 B=24 C=9 D=7 E=9 F=8 G=22 H=10 I=9 J=8 K=12 L=7 M=11 N:O=10
rows 1=18 2=15 3=22 4=6 5=36 6=13
page landscape paper=A4 margins=0.4,0.4,0.5,0.5 fit=1,0 center=h repeat=5:6 footer="&C&\"Arial,Regular\"&8Page &P of &N"

A1 project
A2 label "Daily Operating Hours of the Machinery :"
D2 hours
E2 label "h"
G2 labelr "Project Manager :"
H2 manager
A3:O3 title
A3 title "LOAD STATISTICS OF THE CHAMBERS PER SQUARE AND CUBIC METRE"
merge A3:O3
A5:O5 head
A5 head "No"
B5 head "Chamber"
C5 head "Floor Area"
D5 head "Height"
E5 head "Volume"
F5 head "Chamber Temp."
G5 head "Product"
H5 head "Daily Loading"
I5 head "Entering Temp."
J5 head "Cooling Down Time"
K5 head "Load per 24 Hours"
L5 head "Safety Factor"
M5 head "Hourly Load"
N5 head "Load per m²"
O5 head "Load per m³"
A6:O6 unit
C6 unit "[m²]"
D6 unit "[m]"
E6 unit "[m³]"
F6 unit "[°C]"
H6 unit "[kg/24h]"
I6 unit "[°C]"
J6 unit "[h]"
protect

sheet Sheet2
default-row 12.75
columns A=5 B=24 C=9 D=7 E=9 F=8 G=22 H=10 I=9 J=8 K=12 L=7 M=11 N:O=10
page landscape paper=A4 margins=0.4,0.4,0.5,0.5 fit=1,0 center=h
A1 number
B1 text
C1 area
D1 size
E1 area
F1 temp
G1 text
H1 kilos
I1 temp
J1 temp
K1 load
L1 factor
M1:O1 load
A3:O3 total
B3 total "TOTALS :"
C3 totalarea
E3 totalarea
K3 totaltext
M3 totaltext
N3:O3 totalarea
protect

sheet Sheet3
protect
