; Removes the chart files' registration. The extension is left alone when another
; program has taken it over since.
DeleteRegKey HKLM "Software\Classes\Quarnelis.Chart"
ReadRegStr $0 HKLM "Software\Classes\.zfchart" ""
StrCmp $0 "Quarnelis.Chart" 0 +2
  DeleteRegKey HKLM "Software\Classes\.zfchart"
System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
