; A double-click on a chart file (.zfchart) opens it in the program, for every user of
; the PC. Included by the installer's install section.
WriteRegStr HKLM "Software\Classes\.zfchart" "" "Quarnelis.Chart"
WriteRegStr HKLM "Software\Classes\Quarnelis.Chart" "" "Карта зубной формулы"
WriteRegStr HKLM "Software\Classes\Quarnelis.Chart\DefaultIcon" "" "$INSTDIR\bin\quarnelis.exe,0"
WriteRegStr HKLM "Software\Classes\Quarnelis.Chart\shell\open\command" "" '"$INSTDIR\bin\quarnelis.exe" "%1"'
; Explorer shows the new icon and takes the new command at once.
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
