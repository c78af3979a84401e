; Setup of the Tarnwick stand-in product, hosting INST32.dll the way the
; product's installer does, written as NSIS 3 setups are today: a Unicode
; setup with the Modern UI 2 pages.
;   1. welcome page;
;   2. directory page: the person picks the installation directory; leaving
;      the page calls GetSysDataPath, which asks about the System Data Path;
;   3. install files page: the product's files are copied into the
;      installation directory, then UpdateAppInfo finishes the installation
;      (data files, TKW.INI, network layer, sample projects, UML-tool
;      scripts, clean-up) and the uninstaller is written;
;   4. finish page, naming the System Data Path.
; The uninstaller removes what the setup installed and says where the
; person's data stay.
;
; Built by makensis with
;   -DIMAGE=<product image folder>  -DINST32=<INST32.dll>  -DOUTFILE=<setup.exe>
; Command line of the built setup (besides NSIS's own /S and /D=):
;   /HOSTLOG=<file>  writes what the two calls returned, for the demo's report;
;   /FAILCOPY        the copy of the product's files fails (as on a full disk),
;                    for the demo and the tests of an abandoned installation.
;
; An installation that ends after GetSysDataPath, failed or cancelled, still
; calls UpdateAppInfo: GetSysDataPath may have parked the person's data in
; the installation directory's "Parked by setup" or begun moving them, and
; only UpdateAppInfo puts them where the settings file will say they are.
Unicode true

!ifndef IMAGE | INST32 | OUTFILE
  !error "makensis needs -DIMAGE=..., -DINST32=... and -DOUTFILE=..."
!endif

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

Name "Tarnwick"
OutFile "${OUTFILE}"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnwick"
InstallDir "$PROGRAMFILES\Tarnwick"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel admin
ShowInstDetails show
ShowUninstDetails show
BrandingText "Tarnwick 6.3"
; -DCOMPRESSOR=zlib packs a large product quickly (the demo's killed scenario).
!ifdef COMPRESSOR
  SetCompressor ${COMPRESSOR}
!else
  SetCompressor /SOLID lzma
!endif

; The library is loaded from a path of its own and called with ANSI strings
; (the System plug-in's type m). Its installation directory must stay within
; 114 characters: the product's libraries are loaded from it by paths of at
; most 127 ("\tkutil32.dll" is 13 more), and in a longer one everything
; installs but no sample project is registered. The host's buffer holds 255
; characters and one more, which the library uses for a trailing backslash.
!define INSTDIR_MAX 114
!define INSTDIR_BUFFER 257
; One setup or uninstaller of Tarnwick at a time on this computer: the
; library hands its choice from one call to the next in a file of the
; user's temporary directory, and every setup writes the same installation
; and Windows directories.
!define SETUP_MUTEX "Global\Tarnwick setup"

Var HostLog
Var FailCopy
Var SysDataPathCalled
Var AppInfoUpdated
Var InstDirProblem
Var SysDataPath
Var WhatStays
Var DataNote

;--------------------------------
; Pages

!define MUI_ABORTWARNING
!define MUI_UNABORTWARNING
; MUI2 defines .onUserAbort itself; a cancelled installation is completed here.
!define MUI_CUSTOMFUNCTION_ABORT CompleteAbandonedInstallation

!insertmacro MUI_PAGE_WELCOME
; The directory page's text; while the folder typed is refused, the reason
; takes its place (.onVerifyInstDir).
!define DIRECTORY_TEXT "Setup will install Tarnwick in the following folder. Its path may \
  be at most ${INSTDIR_MAX} characters long, in characters of this computer's language for \
  non-Unicode programs.$\r$\n$\r$\nClick Install to go on; Setup then asks where Tarnwick \
  keeps its data."
!define MUI_DIRECTORYPAGE_TEXT_TOP "${DIRECTORY_TEXT}"
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!define MUI_FINISHPAGE_TEXT "Tarnwick has been installed in $INSTDIR.$\r$\n$\r$\nIts data \
  (the System Data Path): $SysDataPath$\r$\n$\r$\nClick Finish to close Setup."
!insertmacro MUI_PAGE_FINISH

!define MUI_UNCONFIRMPAGE_TEXT_TOP "Tarnwick will be removed from the following folder. \
  $DataNote"
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!define MUI_FINISHPAGE_TITLE "Tarnwick has been removed"
!define MUI_FINISHPAGE_TEXT "$WhatStays"
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

;--------------------------------
; What the setup installs. The data files and templates are listed apart:
; the library moves them to the System Data Path, and the uninstaller
; leaves them with the person's other data.

!macro ProgramFiles DO
  !insertmacro ${DO} "kwbasi32.dll"
  !insertmacro ${DO} "kwnove32.dll"
  !insertmacro ${DO} "kx32.dll"
  !insertmacro ${DO} "tkutil32.dll"
  !insertmacro ${DO} "w32mkde.exe"
  !insertmacro ${DO} "w32mkrc.dll"
  !insertmacro ${DO} "UO_Export_to_Orlimet_product.pm"
  !insertmacro ${DO} "UO_Import_from_Orlimet_product.pm"
  !insertmacro ${DO} "OLTObject.pm"
!macroend

!macro SampleProjectFiles DO
  !insertmacro ${DO} "data\lib\project.inf"
  !insertmacro ${DO} "data\lib\sample.mdl"
  !insertmacro ${DO} "data\test\project.inf"
  !insertmacro ${DO} "data\test\test.mdl"
!macroend

!macro DataAndTemplateFiles DO
  !insertmacro ${DO} "reports.tbl"
  !insertmacro ${DO} "saverprt.win"
  !insertmacro ${DO} "sqldial.tbl"
  !insertmacro ${DO} "unfcdtyp.tbl"
  !insertmacro ${DO} "vbtabst.frx"
  !insertmacro ${DO} "vbcntrls.vbt"
  !insertmacro ${DO} "vbcode.bas"
  !insertmacro ${DO} "vbmdiwin.frx"
  !insertmacro ${DO} "vbmdiwin.vbt"
  !insertmacro ${DO} "vbproj.vbt"
  !insertmacro ${DO} "vbrline.frx"
  !insertmacro ${DO} "vbrline.vbt"
  !insertmacro ${DO} "vbtabns.frx"
  !insertmacro ${DO} "vbtabns.vbt"
  !insertmacro ${DO} "standard.vbt"
  !insertmacro ${DO} "vbtabst.vbt"
!macroend

!macro InstallFile NAME
  File "/oname=${NAME}" "${IMAGE}\${NAME}"
!macroend

!macro RemoveFile NAME
  Delete "$INSTDIR\${NAME}"
!macroend

;--------------------------------
; The library's calls

; One call of an entry export with the host's contract: the owner window
; ($HWNDPARENT: the setup's window, 0 under /S), two host strings the library does not read, the installation directory
; in a writable buffer, one more unread string; all ANSI (type m), the
; directory in a buffer of its own that the call may change (&m257). The
; result is one byte. ?u unloads the library after the call, so that NSIS
; can remove its plug-ins folder, the library with it, when the setup ends.
; Leaves the result in $0 and the directory string as the library left it
; in $1.
!macro CallInst32 EXPORT
  ; Passed through a register, so that no character of the path is parsed.
  StrCpy $3 $INSTDIR
  System::Call '$PLUGINSDIR\INST32.dll::${EXPORT}(p $HWNDPARENT, m "Tarnwick", m "6.3", \
    &m${INSTDIR_BUFFER} r3 r1, m "") i .r0 ?u'
  IntOp $0 $0 & 0xFF
  !insertmacro HostLogLine "${EXPORT} returned $0; installation directory: $1"
!macroend

!macro HostLogLine TEXT
  ${If} $HostLog != ""
    FileOpen $9 $HostLog a
    FileSeek $9 0 END
    FileWrite $9 "${TEXT}$\r$\n"
    FileClose $9
  ${EndIf}
  DetailPrint "${TEXT}"
!macroend

; Once per process: a second setup (or uninstaller) of Tarnwick started while
; one runs says so and ends. The mutex is held until this process ends.
!macro OneSetupAtATime
  System::Call 'kernel32::CreateMutex(p 0, i 0, t "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 = 183  ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONSTOP "Another Tarnwick setup is running on this computer.$\r$\n\
      $\r$\nFinish it first, then start this one again." /SD IDOK
    Abort
  ${EndIf}
!macroend

;--------------------------------
; Installer

Function .onInit
  !insertmacro OneSetupAtATime
  InitPluginsDir
  File "/oname=$PLUGINSDIR\INST32.dll" "${INST32}"
  Call ReadCommandLine
  StrCpy $SysDataPathCalled 0
  StrCpy $AppInfoUpdated 0
  ; A silent setup shows no directory page: its directory is checked here.
  ${If} ${Silent}
    Call CheckInstallationDirectory
    ${If} $InstDirProblem != ""
      !insertmacro HostLogLine "Refused installation directory: $InstDirProblem"
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd

; The setup's own switches, read once.
Function ReadCommandLine
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/HOSTLOG=" $HostLog
  ${If} ${Errors}
    StrCpy $HostLog ""
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/FAILCOPY" $R1
  ${If} ${Errors}
    StrCpy $FailCopy 0
  ${Else}
    StrCpy $FailCopy 1
  ${EndIf}
FunctionEnd

; $InstDirProblem = why the library can't serve $INSTDIR, or "" when it can.
; The library sees the path as the system's ANSI code page spells it: a
; character the code page lacks reaches it as "?" or as a look-alike, which
; a round trip through the code page shows. Its length counts in that
; spelling too (a double-byte character counts twice).
Function CheckInstallationDirectory
  Push $0
  Push $1
  Push $2
  StrCpy $0 $INSTDIR
  StrCpy $InstDirProblem ""
  System::Call 'kernel32::MultiByteToWideChar(i 0, i 0, m r0, i -1, w .r1, i ${NSIS_MAX_STRLEN})'
  System::Call 'kernel32::lstrlenA(m r0) i .r2'
  ${If} $1 S!= $0
    System::Call 'kernel32::GetACP() i .r2'
    StrCpy $InstDirProblem "Tarnwick can't be installed in this folder: its name has \
      characters that this computer's language for non-Unicode programs (code page $2) \
      can't represent, and Tarnwick's setup would see it as $1.$\r$\n$\r$\nChoose a folder \
      whose name uses only characters of that language."
  ${ElseIf} $2 > ${INSTDIR_MAX}
    StrLen $1 $0
    ${If} $1 <> $2
      StrCpy $1 " (a double-byte character counts twice)"
    ${Else}
      StrCpy $1 ""
    ${EndIf}
    StrCpy $InstDirProblem "Tarnwick can't be installed in this folder: its path is $2 \
      characters long$1, and Tarnwick needs one of at most ${INSTDIR_MAX} (in a longer one \
      its libraries are not found and its sample projects are not registered).$\r$\n$\r$\n\
      Choose a folder with a shorter path."
  ${EndIf}
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; Called by the directory page whenever its folder changes: a folder the
; library can't serve keeps Install disabled, and the page says why.
Function .onVerifyInstDir
  Push $0
  Call CheckInstallationDirectory
  FindWindow $0 "#32770" "" $HWNDPARENT
  GetDlgItem $0 $0 1006
  ${If} $InstDirProblem != ""
    SendMessage $0 ${WM_SETTEXT} 0 "STR:$InstDirProblem"
    Pop $0
    Abort
  ${EndIf}
  SendMessage $0 ${WM_SETTEXT} 0 "STR:${DIRECTORY_TEXT}"
  Pop $0
FunctionEnd

Function DirectoryLeave
  ; The directory is settled: let the library ask about the System Data Path.
  Call ChooseSystemDataPath
  ${If} $0 = 0xFF
    MessageBox MB_OK|MB_ICONEXCLAMATION "Setup could not show the window for choosing the \
      System Data Path. Close other programs, then click Install again."
    Abort
  ${EndIf}
FunctionEnd

; GetSysDataPath, and what its result means for this setup:
;   1     the choice is recorded: go on and copy;
;   0xFF  its dialog could not be created: no choice is recorded, so no copy;
;   2     (unattended) the System Data Path given was refused: nothing was
;         done, the setup ends;
;   3     another setup of this user is between its two calls: nothing was
;         done, the setup ends.
; Only after 1 or 0xFF may data have been parked, for UpdateAppInfo to
; complete when the setup ends early.
Function ChooseSystemDataPath
  !insertmacro CallInst32 GetSysDataPath
  ${If} $0 = 2
  ${OrIf} $0 = 3
    ${If} $0 = 3
      MessageBox MB_OK|MB_ICONSTOP "Another Tarnwick setup has not finished yet. Finish it, \
        then start this one again." /SD IDOK
    ${EndIf}
    !insertmacro HostLogLine "GetSysDataPath did nothing: the setup ends"
    Quit
  ${EndIf}
  StrCpy $SysDataPathCalled 1
FunctionEnd

; UpdateAppInfo: 1 done; 2 (unattended) a data file could not be copied and
; the data stayed where they were; 3 another setup of this user is between
; its two calls, nothing was done.
Function UpdateInstallation
  !insertmacro CallInst32 UpdateAppInfo
  StrCpy $AppInfoUpdated 1
  ${If} $0 = 3
    MessageBox MB_OK|MB_ICONSTOP "Another Tarnwick setup has not finished yet: this \
      installation is not complete. Run Setup again once the other has finished." /SD IDOK
  ${EndIf}
FunctionEnd

; A failed or cancelled installation: once GetSysDataPath has run, complete
; the person's choice with whatever files are in place, once.
Function CompleteAbandonedInstallation
  ${If} $SysDataPathCalled == 1
  ${AndIf} $AppInfoUpdated == 0
    !insertmacro HostLogLine "The installation ended before UpdateAppInfo: calling it now"
    Call UpdateInstallation
  ${EndIf}
FunctionEnd

Function .onInstFailed
  Call CompleteAbandonedInstallation
FunctionEnd

Section "Tarnwick"
  ; A silent setup shows no directory page: ask here, before the copy. Its
  ; owner, $HWNDPARENT, is 0 then: the library's windows stand alone.
  ${If} $SysDataPathCalled == 0
    Call ChooseSystemDataPath
    ${If} $0 = 0xFF
      Abort "Setup could not show the window for choosing the System Data Path."
    ${EndIf}
  ${EndIf}

  SetOutPath "$INSTDIR"
  ${If} $FailCopy == 1
    Abort "Copying the product's files failed (/FAILCOPY)."
  ${EndIf}
  !insertmacro ProgramFiles InstallFile
  !insertmacro DataAndTemplateFiles InstallFile
  CreateDirectory "$INSTDIR\data\lib"
  CreateDirectory "$INSTDIR\data\test"
  !insertmacro SampleProjectFiles InstallFile

  Call UpdateInstallation
  ${If} $0 = 3
    Abort "The installation is not complete: another Tarnwick setup has not finished yet."
  ${EndIf}

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Tarnwick"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "6.3"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  Call ReadSystemDataPath
SectionEnd

;--------------------------------
; The System Data Path of the installation in $INSTDIR, as TKW.INI records
; it; an installation that keeps its data in its own directory (a fresh No)
; records none.

!macro ReadSystemDataPath UN
  Function ${UN}ReadSystemDataPath
    ReadINIStr $SysDataPath "$INSTDIR\TKW.INI" "TKWin" "System Data Path"
    ${If} $SysDataPath == ""
      StrCpy $SysDataPath "$INSTDIR\"
    ${EndIf}
  FunctionEnd
!macroend
!insertmacro ReadSystemDataPath ""
!insertmacro ReadSystemDataPath "un."

;--------------------------------
; Uninstaller: removes what the setup installed and leaves the person's
; data (the System Data Path's data files, templates, project database and
; scratch directory) where they are, saying where.

Function un.onInit
  !insertmacro OneSetupAtATime
  Call un.ReadSystemDataPath
  Call un.DataDirectory
  ${If} $0 == $INSTDIR
    StrCpy $DataNote "Your data in it stay, with TKW.INI, which records them."
  ${Else}
    StrCpy $DataNote "Your data stay in the System Data Path, $SysDataPath."
  ${EndIf}
FunctionEnd

; $0 = the System Data Path without its trailing backslash.
Function un.DataDirectory
  StrCpy $0 $SysDataPath
  StrCpy $1 $0 1 -1
  ${If} $1 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
FunctionEnd

; $WhatStays = what the person's data in $0 are, named for them.
Function un.DescribeData
  StrCpy $WhatStays "the data files and templates, the scratch directory trans"
  ${If} ${FileExists} "$0\project.tkw"
    StrCpy $WhatStays "$WhatStays, the project database project.tkw (its sample projects \
      LIB and TEST name the removed installation until Tarnwick is installed again)"
  ${EndIf}
  ${If} ${FileExists} "$0\sqldial.v62"
    StrCpy $WhatStays "$WhatStays, the former SQL dialect table sqldial.v62"
  ${EndIf}
FunctionEnd

Section "Uninstall"
  !insertmacro ProgramFiles RemoveFile
  !insertmacro SampleProjectFiles RemoveFile
  ; The network layer the library put in place.
  Delete "$INSTDIR\kw32.dll"
  RMDir "$INSTDIR\data\lib"
  RMDir "$INSTDIR\data\test"
  RMDir "$INSTDIR\data"
  ; The UML-tool scripts the library copied into the tool GDHOME names.
  ReadEnvStr $0 GDHOME
  ${If} $0 != ""
    StrCpy $0 "$0\GDDatabase\methods\UML.gdmeth\scripts\userOpts"
    Delete "$0\UO_Export_to_Orlimet_product.pm"
    Delete "$0\UO_Import_from_Orlimet_product.pm"
    Delete "$0\OLTObject.pm"
  ${EndIf}

  Call un.DataDirectory
  Call un.DescribeData
  ${If} $0 == $INSTDIR
    ; The data stay here, and so does TKW.INI, which records them: Setup
    ; run into this directory again finds the installation's data.
    StrCpy $WhatStays "Your data stay in the installation directory, $INSTDIR, which is \
      also the System Data Path: $WhatStays, and TKW.INI, which records them.$\r$\n$\r$\n\
      To use them again, install Tarnwick into this directory."
  ${Else}
    Delete "$INSTDIR\TKW.INI"
    StrCpy $WhatStays "Your data stay in the System Data Path, $SysDataPath: $WhatStays.\
      $\r$\n$\r$\nTo use them again, install Tarnwick and choose this directory as the \
      System Data Path."
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  StrCpy $WhatStays "Tarnwick has been removed from $INSTDIR.$\r$\n$\r$\n$WhatStays \
    Delete the directory yourself once you no longer need them."
  ${If} ${FileExists} "$INSTDIR\Parked by setup\*.*"
    StrCpy $WhatStays "$WhatStays$\r$\n$\r$\nData that an unfinished setup parked stay in \
      $INSTDIR\Parked by setup."
  ${EndIf}
  DetailPrint "$WhatStays"
SectionEnd
