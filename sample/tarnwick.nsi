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
; Command line of the built setup, besides NSIS's own /S (silent: no pages)
; and /D=<installation directory> (last, unquoted):
;   /SYSDATAPATH=<path>  the answer to the library's System Data Path question,
;                        given beforehand: the path, as if typed into its
;                        dialog and created, or KEEP for the System Data Path
;                        the installation records (a fresh one: the
;                        installation directory). The library then shows no
;                        window at all. /S without it keeps the recorded
;                        path: a silent setup never waits on a window. Quote
;                        a path with blanks: /SYSDATAPATH="D:\Tarnwick data".
;   /LOG=<file>          the setup log: the library appends what it does, and
;                        this setup what the library answered and how it ends.
;   /HOSTLOG=<file>      writes what the two calls returned, for the demo's report;
;   /FAILCOPY            the copy of the product's files fails (as on a full
;                        disk), for the demo and the tests of an abandoned
;                        installation.
; Exit codes:
;   0     installed;
;   1     cancelled by the person (NSIS's own; never under /S);
;   2     not installed: the installation directory can't be served, or the
;         copy of the product's files failed (NSIS's own); the person's data
;         are where TKW.INI says;
;   3     the System Data Path given (/SYSDATAPATH) was refused: nothing was
;         installed, created, recorded or moved; the log says why;
;   4     installed, but a data file, template or script could not be copied
;         and stayed where it was, whole; TKW.INI names where the data are,
;         the log names each file with the Windows error;
;   1618  another Tarnwick setup is running: nothing was done (Windows
;         Installer's code for it, which deployment tools retry later).
;
; An installation that ends after GetSysDataPath, failed or cancelled, still
; calls UpdateAppInfo: GetSysDataPath may have parked the person's data in
; the library's folder "~INST32 parked data" of the installation directory,
; and only UpdateAppInfo brings them back, moves them to a new System Data
; Path, and writes the settings file that says where they are.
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
; Exit codes of this setup's own (NSIS's: 0 installed, 1 cancelled, 2 failed).
!define EXIT_REFUSED_SYSDATAPATH 3
!define EXIT_DATA_LEFT_BEHIND 4
!define EXIT_DATA_IN_THE_WAY 5
!define EXIT_STEP_FAILED 6
!define EXIT_ANOTHER_SETUP 1618  ; ERROR_INSTALL_ALREADY_RUNNING

Var HostLog
Var SetupLog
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
  Push "${TEXT}"
  Call WriteLogLine
!macroend

; A line of this setup's: as it is into the demo's host log (/HOSTLOG); with
; the local time and the tag SETUP into the setup log (/LOG), as the library
; writes its own lines there, so that support reads one story; and into the
; details the install files page shows.
Function WriteLogLine
  Exch $0
  Push $1
  Push $2
  Push $3
  Push $4
  Push $5
  Push $6
  Push $7
  ${If} $HostLog != ""
    FileOpen $1 $HostLog a
    FileSeek $1 0 END
    FileWrite $1 "$0$\r$\n"
    FileClose $1
  ${EndIf}
  ${If} $SetupLog != ""
    ${GetTime} "" "L" $1 $2 $3 $4 $5 $6 $7
    FileOpen $4 $SetupLog a
    FileSeek $4 0 END
    FileWrite $4 "$3-$2-$1 $5:$6:$7 SETUP $0$\r$\n"
    FileClose $4
  ${EndIf}
  DetailPrint $0
  Pop $7
  Pop $6
  Pop $5
  Pop $4
  Pop $3
  Pop $2
  Pop $1
  Pop $0
FunctionEnd

; The setup's exit code, said in the logs; the caller then ends the setup.
!macro ExitCode CODE WHY
  SetErrorLevel ${CODE}
  !insertmacro HostLogLine "Exit code ${CODE}: ${WHY}"
!macroend

; Once per process: a second setup (or uninstaller) of Tarnwick started while
; one runs says so and ends. The mutex is held until this process ends.
!macro OneSetupAtATime
  System::Call 'kernel32::CreateMutex(p 0, i 0, t "${SETUP_MUTEX}") p .r0 ?e'
  Pop $1
  ${If} $1 = 183  ; ERROR_ALREADY_EXISTS
    MessageBox MB_OK|MB_ICONSTOP "Another Tarnwick setup is running on this computer.$\r$\n\
      $\r$\nFinish it first, then start this one again." /SD IDOK
    !ifdef __UNINSTALL__
      SetErrorLevel ${EXIT_ANOTHER_SETUP}
    !else
      !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
    !endif
    Abort
  ${EndIf}
!macroend

;--------------------------------
; Installer

Function .onInit
  ; First the command line: a setup that ends at once says so in its log.
  Call ReadCommandLine
  !insertmacro OneSetupAtATime
  InitPluginsDir
  File "/oname=$PLUGINSDIR\INST32.dll" "${INST32}"
  StrCpy $SysDataPathCalled 0
  StrCpy $AppInfoUpdated 0
  ; A silent setup shows no directory page: its directory is checked here.
  ${If} ${Silent}
    Call CheckInstallationDirectory
    ${If} $InstDirProblem != ""
      !insertmacro HostLogLine "Refused installation directory: $InstDirProblem"
      !insertmacro ExitCode 2 "not installed"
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
  Call TakeUnattendedAnswer
  !insertmacro HostLogLine "Tarnwick 6.3 setup: $CMDLINE"
FunctionEnd

; The library reads its answer and its log file from the environment of this
; process, where they are put before it is first called: /SYSDATAPATH= as
; INST32_SYSTEM_DATA_PATH, /LOG= as INST32_LOG (its full path, so that the
; library and this setup write the one file). A silent setup with no answer
; keeps the recorded System Data Path, unless the environment it was started
; in gives one: no one is there to answer the library's question.
Function TakeUnattendedAnswer
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/LOG=" $R1
  StrCpy $SetupLog ""
  ${If} $R1 != ""
    System::Call 'kernel32::GetFullPathName(t R1, i ${NSIS_MAX_STRLEN}, t .R2, p 0) i .R3'
    ${If} $R3 <> 0
      StrCpy $SetupLog $R2
      System::Call 'kernel32::SetEnvironmentVariable(t "INST32_LOG", t R2)'
    ${EndIf}
  ${EndIf}
  ${GetOptions} $R0 "/SYSDATAPATH=" $R1
  ${If} $R1 == ""
  ${AndIf} ${Silent}
    ReadEnvStr $R1 INST32_SYSTEM_DATA_PATH
    ${If} $R1 == ""
      StrCpy $R1 "KEEP"
    ${EndIf}
  ${EndIf}
  ${If} $R1 != ""
    System::Call 'kernel32::SetEnvironmentVariable(t "INST32_SYSTEM_DATA_PATH", t R1)'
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
;   2     (answered beforehand) the System Data Path given was refused:
;         nothing was done, the setup ends;
;   3     another setup of this user is between its two calls: nothing was
;         done, and the library has told the person (or its log): the setup
;         ends without a word of its own;
;   4     the person's data could not be put out of the copy's way (a
;         program holds a data file, and the person chose Cancel): they are
;         where they were, and the setup must not copy: it ends.
; Only after 1 or 0xFF may data have been parked, for UpdateAppInfo to
; complete when the setup ends early.
Function ChooseSystemDataPath
  !insertmacro CallInst32 GetSysDataPath
  ${If} $0 = 2
    ; A person at the pages gave /SYSDATAPATH= too: say so (never under /S).
    MessageBox MB_OK|MB_ICONSTOP "The System Data Path given on Setup's command line \
      (/SYSDATAPATH=) can't be used. Nothing was installed or changed." /SD IDOK
    !insertmacro ExitCode ${EXIT_REFUSED_SYSDATAPATH} \
      "the System Data Path given was refused: nothing installed or changed"
    Quit
  ${ElseIf} $0 = 3
    !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
    Quit
  ${ElseIf} $0 = 4
    !insertmacro ExitCode ${EXIT_DATA_IN_THE_WAY} \
      "the data could not be put out of the copy's way: nothing installed"
    Quit
  ${EndIf}
  StrCpy $SysDataPathCalled 1
FunctionEnd

; UpdateAppInfo: 1 done; 2 (answered beforehand) a file could not be copied
; and stayed where it was, the data whole where TKW.INI says; 3 another
; setup of this user is between its two calls, nothing was done (the library
; has told the person, or its log); 4 (answered beforehand) another step
; could not do its part, the log says which.
Function UpdateInstallation
  !insertmacro CallInst32 UpdateAppInfo
  StrCpy $AppInfoUpdated 1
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
  GetErrorLevel $0
  ${If} $0 = -1
    !insertmacro ExitCode 2 "not installed"
  ${EndIf}
FunctionEnd

Function .onInstSuccess
  GetErrorLevel $0
  ${If} $0 = ${EXIT_DATA_LEFT_BEHIND}
    !insertmacro HostLogLine "Exit code $0: installed, but files stayed where they were, \
      whole (the log names each)"
  ${ElseIf} $0 = ${EXIT_STEP_FAILED}
    !insertmacro HostLogLine "Exit code $0: installed, but a step could not do its part \
      (the log says which)"
  ${Else}
    !insertmacro HostLogLine "Exit code 0: installed"
  ${EndIf}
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
    !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
    Abort "The installation is not complete: another Tarnwick setup is running."
  ${ElseIf} $0 = 2
    ; Installed; the data are whole where TKW.INI says, and the log names
    ; what stayed behind.
    SetErrorLevel ${EXIT_DATA_LEFT_BEHIND}
  ${ElseIf} $0 = 4
    SetErrorLevel ${EXIT_STEP_FAILED}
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
  ${If} ${FileExists} "$INSTDIR\~INST32 parked data\*.*"
    StrCpy $WhatStays "$WhatStays$\r$\n$\r$\nData that an unfinished setup parked stay in \
      $INSTDIR\~INST32 parked data; Setup run into this directory brings them back."
  ${EndIf}
  DetailPrint "$WhatStays"
SectionEnd
