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
;                        path: a silent setup never waits on a window.
;   /LOG=<file>          the setup log: the library appends what it does, and
;                        this setup what the library answered and how it ends.
;   /HOSTLOG=<file>      writes what the two calls returned, for the demo's report;
;   /FAILCOPY            the copy of the product's files fails (as on a full
;                        disk), for the demo and the tests of an abandoned
;                        installation.
; A value with blanks is quoted, either whole as shells and deployment tools
; quote an argument ("/SYSDATAPATH=D:\Tarnwick data") or after the equals
; sign (/SYSDATAPATH="D:\Tarnwick data"). An option that is there but can't
; be read (no value, a quote left open, given twice) ends the setup with 3:
; it never falls back to another answer.
; Exit codes:
;   0     installed;
;   1     cancelled by the person (NSIS's own; never under /S);
;   2     not installed: the installation directory can't be served, or the
;         copy of the product's files failed (NSIS's own, or under /S a file
;         that could not be written); the person's data are where TKW.INI
;         says;
;   3     the System Data Path given (/SYSDATAPATH) was refused, or an option
;         can't be read: nothing was installed, created, recorded or moved;
;         the log says why;
;   4     installed, but a data file or template could not be copied and
;         stayed where it was, whole; TKW.INI names where the data are, the
;         log names each file with the Windows error;
;   5     not installed: the person's data could not be put out of the copy's
;         way, or what an earlier setup left unfinished could not be settled
;         (a file in use); nothing was copied, the log says which file;
;   6     installed, but a step of the installation could not do its part
;         (settings file, network layer, sample projects, UML-tool scripts):
;         the log says which;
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
!define EXIT_NOT_INSTALLED 2
!define EXIT_REFUSED_SYSDATAPATH 3
!define EXIT_DATA_LEFT_BEHIND 4
!define EXIT_DATA_NOT_SAFE 5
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
  !ifdef __UNINSTALL__
    Call un.WriteLogLine
  !else
    Call WriteLogLine
  !endif
!macroend

; A line of this setup's: as it is into the demo's host log (/HOSTLOG); with
; the local time and the tag SETUP into the setup log (/LOG), as the library
; writes its own lines there, so that support reads one story; and into the
; details the install files page shows. The uninstaller writes its own lines
; the same way.
!macro WriteLogLine UN
Function ${UN}WriteLogLine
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
!macroend
!insertmacro WriteLogLine ""
!insertmacro WriteLogLine "un."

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
    !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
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

; The setup's command line split into arguments as Windows splits one for a
; program: blanks separate them and double quotes group, and are dropped. So
; "/NAME=a b" (quoted whole, as shells and deployment tools quote an argument
; with a blank) and /NAME="a b" are both the argument /NAME=a b, which
; ${GetOptions} would not find in the first form.
; CommandLineOption NAME: $R9 = 0 when no /NAME argument is there, 1 when one
; is and its value is in $R8, 2 when it is there but can't be read: no "=" or
; no value, a quote left open, or given twice (which one would count?).
; /NAMEMORE is another option. Under the uninstaller, NSIS's own _?= is not
; one of ours.
!macro DefineCommandLineOption UN
Function ${UN}CommandLineOption
  Exch $R0        ; the name, without its slash
  Push $R1
  Push $R2
  Push $R3
  Push $R4
  Push $R5
  Push $R6
  Push $R7
  ${GetParameters} $R1
  StrLen $R2 $R1
  StrCpy $R3 0    ; where the next argument starts
  StrCpy $R9 0
  StrCpy $R8 ""
  StrLen $R7 "/$R0"
  ${Do}
    ; Blanks between arguments.
    ${Do}
      StrCpy $R4 $R1 1 $R3
      ${If} $R4 != " "
      ${AndIf} $R4 != "$\t"
        ${ExitDo}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    ${If} $R3 >= $R2
      ${ExitDo}
    ${EndIf}
    ; One argument into $R5; $R6 = 1 while inside quotes.
    StrCpy $R5 ""
    StrCpy $R6 0
    ${Do}
      ${If} $R3 >= $R2
        ${ExitDo}
      ${EndIf}
      StrCpy $R4 $R1 1 $R3
      ${If} $R4 == '"'
        IntOp $R6 1 - $R6
      ${ElseIf} $R6 = 0
      ${AndIf} $R4 == " "
        ${ExitDo}
      ${ElseIf} $R6 = 0
      ${AndIf} $R4 == "$\t"
        ${ExitDo}
      ${Else}
        StrCpy $R5 "$R5$R4"
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    ; Case does not matter in an option's name, as for NSIS's own.
    StrCpy $R4 $R5 $R7
    ${If} $R4 == "/$R0"
      StrCpy $R4 $R5 1 $R7
      ${If} $R4 == "="
      ${OrIf} $R4 == ""
        IntOp $R4 $R7 + 1
        StrCpy $R8 $R5 "" $R4
        ${If} $R9 <> 0
        ${OrIf} $R6 <> 0
        ${OrIf} $R8 == ""
          StrCpy $R9 2
        ${Else}
          StrCpy $R9 1
        ${EndIf}
      ${EndIf}
    ${EndIf}
  ${Loop}
  ${If} $R9 = 2
    StrCpy $R8 ""
  ${EndIf}
  Pop $R7
  Pop $R6
  Pop $R5
  Pop $R4
  Pop $R3
  Pop $R2
  Pop $R1
  Pop $R0
FunctionEnd
!macroend
!insertmacro DefineCommandLineOption ""
!insertmacro DefineCommandLineOption "un."

!macro CommandLineOption NAME
  Push "${NAME}"
  !ifdef __UNINSTALL__
    Call un.CommandLineOption
  !else
    Call CommandLineOption
  !endif
!macroend

; /LOG=: $SetupLog = its full path, also given to the library (INST32_LOG) so
; that the library and this setup write the one file. $R9 = 2 when it is
; there but can't be read (nor made a full path).
!macro TakeSetupLog UN
Function ${UN}TakeSetupLog
  StrCpy $SetupLog ""
  !insertmacro CommandLineOption "LOG"
  ${If} $R9 = 1
    System::Call 'kernel32::GetFullPathName(t R8, i ${NSIS_MAX_STRLEN}, t .R2, p 0) i .R3'
    ${If} $R3 > 0
    ${AndIf} $R3 < ${NSIS_MAX_STRLEN}
      StrCpy $SetupLog $R2
      System::Call 'kernel32::SetEnvironmentVariable(t "INST32_LOG", t R2)'
    ${Else}
      StrCpy $R9 2
    ${EndIf}
  ${EndIf}
FunctionEnd
!macroend
!insertmacro TakeSetupLog ""
!insertmacro TakeSetupLog "un."

; An option that can't be read ends the run before anything is done: a
; deployment tool's command line that lost a quote must not install with an
; answer nobody gave. $R0 = the option's name.
!macro UnreadableOption
  !insertmacro HostLogLine "The option /$R0 on the command line can't be read: $CMDLINE"
  MessageBox MB_OK|MB_ICONSTOP "The option /$R0 on the command line can't be read: \
    quote a value with blanks, for example $\"/$R0=D:\Tarnwick data$\". Nothing was \
    changed." /SD IDOK
  !insertmacro ExitCode ${EXIT_REFUSED_SYSDATAPATH} "an option can't be read: nothing \
    installed or changed"
  Quit
!macroend

; The setup's own switches, read once.
Function ReadCommandLine
  !insertmacro CommandLineOption "HOSTLOG"
  StrCpy $HostLog $R8
  !insertmacro CommandLineOption "FAILCOPY"
  StrCpy $FailCopy 0
  ${If} $R9 <> 0
    StrCpy $FailCopy 1
  ${EndIf}
  Call TakeSetupLog
  StrCpy $R0 "LOG"
  ${If} $R9 = 2
    !insertmacro UnreadableOption
  ${EndIf}
  !insertmacro HostLogLine "Tarnwick 6.3 setup: $CMDLINE"
  Call TakeUnattendedAnswer
FunctionEnd

; The library reads its answer from the environment of this process, where
; it is put before the library is first called: /SYSDATAPATH= as
; INST32_SYSTEM_DATA_PATH. A silent setup with no answer keeps the recorded
; System Data Path, unless the environment it was started in gives one: no
; one is there to answer the library's question.
Function TakeUnattendedAnswer
  !insertmacro CommandLineOption "SYSDATAPATH"
  ${If} $R9 = 2
    StrCpy $R0 "SYSDATAPATH"
    !insertmacro UnreadableOption
  ${EndIf}
  StrCpy $R1 $R8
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
;   4     the person's data could not be put out of the copy's way, or what
;         an earlier setup left unfinished could not be settled (a file in
;         use): the library has left nothing of theirs in the copy's way and
;         offered Retry/Cancel to a person there; copying now could replace
;         their files, so the setup ends without copying.
; Only after 1 or 0xFF may data have been parked, for UpdateAppInfo to
; complete when the setup ends early.
Function ChooseSystemDataPath
  !insertmacro CallInst32 GetSysDataPath
  ${If} $0 = 4
    !insertmacro ExitCode ${EXIT_DATA_NOT_SAFE} "the data could not be made safe before the \
      copy: nothing installed (the log says which file)"
    Quit
  ${ElseIf} $0 = 2
    ; A person at the pages gave /SYSDATAPATH= too: say so (never under /S).
    MessageBox MB_OK|MB_ICONSTOP "The System Data Path given on Setup's command line \
      (/SYSDATAPATH=) can't be used. Nothing was installed or changed." /SD IDOK
    !insertmacro ExitCode ${EXIT_REFUSED_SYSDATAPATH} \
      "the System Data Path given was refused: nothing installed or changed"
    Quit
  ${ElseIf} $0 = 3
    !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
    Quit
  ${EndIf}
  StrCpy $SysDataPathCalled 1
FunctionEnd

; UpdateAppInfo: 1 done; (answered beforehand) 2 a file could not be copied
; and stayed where it was, the data whole where TKW.INI says, 4 a step could
; not do its part (the log says which); 3 another setup of this user is
; between its two calls, nothing was done (the library has told the person,
; or its log).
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
    !insertmacro ExitCode ${EXIT_NOT_INSTALLED} "not installed"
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

; After a group of File commands: a file that could not be written under /S
; ends the setup as a failed copy (exit code 2, .onInstFailed).
Function FailedCopyEndsSilentSetup
  ${If} ${Errors}
  ${AndIf} ${Silent}
    !insertmacro HostLogLine "A product file could not be written (NSIS answered Ignore): \
      the copy failed"
    Abort "A product file could not be written."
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

  ; Under /S NSIS answers Ignore for a file it can't write (one in use, say)
  ; and goes on: the error flag is all that tells. An installation with a
  ; product file missing is not one: it ends as a failed copy does, and
  ; UpdateAppInfo brings the person's data back where TKW.INI says. A person
  ; at the pages was asked, and chose Ignore themselves.
  ClearErrors
  SetOutPath "$INSTDIR"
  ${If} $FailCopy == 1
    Abort "Copying the product's files failed (/FAILCOPY)."
  ${EndIf}
  !insertmacro ProgramFiles InstallFile
  !insertmacro DataAndTemplateFiles InstallFile
  Call FailedCopyEndsSilentSetup
  CreateDirectory "$INSTDIR\data\lib"
  CreateDirectory "$INSTDIR\data\test"
  ClearErrors
  !insertmacro SampleProjectFiles InstallFile
  Call FailedCopyEndsSilentSetup

  Call UpdateInstallation
  ${If} $0 = 3
    !insertmacro ExitCode ${EXIT_ANOTHER_SETUP} "another Tarnwick setup is running"
    Abort "The installation is not complete: another Tarnwick setup is running."
  ${ElseIf} $0 = 4
    ; Installed; a step could not do its part, and the log says which.
    SetErrorLevel ${EXIT_STEP_FAILED}
  ${ElseIf} $0 = 2
    ; Installed; the data are whole where TKW.INI says, and the log names
    ; what stayed behind.
    SetErrorLevel ${EXIT_DATA_LEFT_BEHIND}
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

; /LOG=<file>: the uninstaller appends its lines (what it removed, where the
; data stay, its exit code) to the setup log; a silent uninstallation says
; nowhere else where the data stayed.
Function un.onInit
  Call un.TakeSetupLog
  StrCpy $R0 "LOG"
  ${If} $R9 = 2
    !insertmacro UnreadableOption
  ${EndIf}
  !insertmacro HostLogLine "Tarnwick 6.3 uninstaller: $CMDLINE"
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
    StrCpy $R7 "Your data stay in the installation directory, $INSTDIR, which is also \
      the System Data Path: $WhatStays, and TKW.INI, which records them."
    StrCpy $R6 "To use them again, install Tarnwick into this directory."
  ${Else}
    Delete "$INSTDIR\TKW.INI"
    StrCpy $R7 "Your data stay in the System Data Path, $SysDataPath: $WhatStays."
    StrCpy $R6 "To use them again, install Tarnwick and choose this directory as the \
      System Data Path."
  ${EndIf}
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"

  ; The log takes each statement on a line of its own.
  !insertmacro HostLogLine "Tarnwick has been removed from $INSTDIR."
  !insertmacro HostLogLine "$R7"
  StrCpy $WhatStays "Tarnwick has been removed from $INSTDIR.$\r$\n$\r$\n$R7$\r$\n$\r$\n\
    $R6 Delete the directory yourself once you no longer need them."
  ${If} ${FileExists} "$INSTDIR\~INST32 parked data\*.*"
    StrCpy $R7 "Data that an unfinished setup parked stay in $INSTDIR\~INST32 parked data; \
      Setup run into this directory brings them back."
    !insertmacro HostLogLine "$R7"
    StrCpy $WhatStays "$WhatStays$\r$\n$\r$\n$R7"
  ${EndIf}
  !insertmacro ExitCode 0 "removed; the data stay in $SysDataPath"
SectionEnd
