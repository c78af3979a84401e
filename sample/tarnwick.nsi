; Setup of the Tarnwick stand-in product, hosting INST32.dll the way the
; product's installer does:
;   1. directory page: the person picks the installation directory; leaving
;      the page calls GetSysDataPath, which asks about the System Data Path;
;   2. the product's files are copied into the installation directory;
;   3. UpdateAppInfo finishes the installation (data files, TKW.INI, network
;      layer, sample projects, UML-tool scripts, clean-up).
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
; the Windows directory or begun moving them, and only UpdateAppInfo puts
; them where the settings file will say they are.
;
; ANSI build: the library's exports take ANSI strings.
Unicode false

!ifndef IMAGE | INST32 | OUTFILE
  !error "makensis needs -DIMAGE=..., -DINST32=... and -DOUTFILE=..."
!endif

!include LogicLib.nsh
!include FileFunc.nsh

Name "Tarnwick"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\Tarnwick"
RequestExecutionLevel admin
ShowInstDetails show
AutoCloseWindow true
; -DCOMPRESSOR=zlib packs a large product quickly (the demo's killed scenario).
!ifdef COMPRESSOR
  SetCompressor ${COMPRESSOR}
!else
  SetCompressor /SOLID lzma
!endif

; The library's directory strings hold at most 255 characters; the host's
; buffer has room for one more, which the library uses for a trailing
; backslash while it works.
!define INSTDIR_MAX 255
!define INSTDIR_BUFFER 257

Var HostLog
Var FailCopy
Var SysDataPathCalled
Var AppInfoUpdated

Page directory "" "" DirectoryLeave
Page instfiles

; One call of an entry export with the host's contract: the owner window,
; two host strings the library does not read, the installation directory in
; a writable buffer, one more unread string. The result is one byte.
; Leaves the result in $0 and the directory string as the library left it
; in $1.
!macro CallInst32 EXPORT OWNER
  ; Passed through a register, so that no character of the path is parsed.
  StrCpy $3 $INSTDIR
  System::Call '*(&t${INSTDIR_BUFFER} r3) p .r2'
  System::Call '$PLUGINSDIR\INST32.dll::${EXPORT}(p ${OWNER}, t "Tarnwick", t "6.3", p r2, t "") i .r0'
  IntOp $0 $0 & 0xFF
  System::Call '*$2(&t${INSTDIR_BUFFER} .r1)'
  System::Free $2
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

Function .onInit
  InitPluginsDir
  File "/oname=$PLUGINSDIR\INST32.dll" "${INST32}"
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
  StrCpy $SysDataPathCalled 0
  StrCpy $AppInfoUpdated 0
FunctionEnd

Function .onVerifyInstDir
  StrLen $R0 $INSTDIR
  ${If} $R0 > ${INSTDIR_MAX}
    Abort
  ${EndIf}
FunctionEnd

; The directory is settled: let the library ask about the System Data Path.
Function ChooseSystemDataPath
  !insertmacro CallInst32 GetSysDataPath $HWNDPARENT
  StrCpy $SysDataPathCalled 1
FunctionEnd

Function DirectoryLeave
  Call ChooseSystemDataPath
FunctionEnd

Function UpdateInstallation
  !insertmacro CallInst32 UpdateAppInfo $HWNDPARENT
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
FunctionEnd

Function .onUserAbort
  Call CompleteAbandonedInstallation
FunctionEnd

Section "Tarnwick"
  ; A silent setup shows no directory page: ask here, before the copy.
  ${If} $SysDataPathCalled == 0
    Call ChooseSystemDataPath
  ${EndIf}

  SetOutPath "$INSTDIR"
  ${If} $FailCopy == 1
    Abort "Copying the product's files failed (/FAILCOPY)."
  ${EndIf}
  File /r "${IMAGE}/*.*"

  Call UpdateInstallation
SectionEnd
