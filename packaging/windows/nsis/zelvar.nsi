; The one-PC installer (NSIS), per-user without administrator rights or per-machine, from the
; staged folder PAYLOAD. scripts/package-windows defines NAME, VERSION, PUBLISHER, HOMEPAGE,
; SUMMARY, COPYRIGHT, EXECUTABLE, APP_ID, ICON, SIZE_KB and OUTFILE (and FAST for a quicker,
; larger build), and writes the
; payload's file lists (install_files.nsh, uninstall_files.nsh) beside this script's copy.
;
; Mode: per-machine for an administrator, per-user for everyone else; /AllUsers or /CurrentUser
; choose it (an earlier install's mode is kept otherwise). Exit codes: 0 done, 1 cancelled,
; 2 stopped by an error, 3 Zelvar is running (silent runs stop; interactive ones ask to close it).
Unicode true
ManifestDPIAware true
ManifestSupportedOS all
Target amd64-unicode
!ifdef FAST
  SetCompressor zlib
!else
  SetCompressor /SOLID lzma
!endif

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${NAME}"
!define EXIT_RUNNING 3

!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${NAME}"
; The folder chosen last time, and the mode of the install there, from the programs-list entry:
; no key of our own to leave behind.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_DEFAULT_REGISTRY_VALUENAME "InstallLocation"
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Win\COM.nsh
!include Win\Propkey.nsh

Name "${NAME}"
OutFile "${OUTFILE}"
BrandingText "${NAME} ${VERSION}"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=1033 ProductName "${NAME}"
VIAddVersionKey /LANG=1033 ProductVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileVersion "${VERSION}"
VIAddVersionKey /LANG=1033 FileDescription "${NAME} ${VERSION} Setup"
VIAddVersionKey /LANG=1033 CompanyName "${PUBLISHER}"
VIAddVersionKey /LANG=1033 LegalCopyright "${COPYRIGHT}"
VIAddVersionKey /LANG=1033 OriginalFilename "${NAME}-${VERSION}-windows-x64-setup.exe"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\${EXECUTABLE}.exe"
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Var OldDir

; Whether ${EXECUTABLE}.exe in FOLDER is running: Windows refuses to open a running program's
; file for writing. Asks to close it, or in a silent run ends with EXIT_RUNNING.
!macro StopIfRunning FOLDER
  ${Do}
    ${IfNot} ${FileExists} "${FOLDER}\${EXECUTABLE}.exe"
      ${Break}
    ${EndIf}
    ClearErrors
    FileOpen $R9 "${FOLDER}\${EXECUTABLE}.exe" a
    ${IfNot} ${Errors}
      FileClose $R9
      ${Break}
    ${EndIf}
    ${IfNot} ${Cmd} `MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "${NAME} is running. Close it, then choose Retry." /SD IDCANCEL IDRETRY`
      SetErrorLevel ${EXIT_RUNNING}
      Quit
    ${EndIf}
  ${Loop}
!macroend

; The shortcut's AppUserModelID, so that Windows groups the program's window under it.
!macro SetAppUserModelId LINK
  !insertmacro ComHlpr_CreateInProcInstance ${CLSID_ShellLink} ${IID_IShellLink} r0 ""
  ${If} $0 P<> 0
    ${IUnknown::QueryInterface} $0 '("${IID_IPersistFile}",.r1)'
    ${If} $1 P<> 0
      ${IPersistFile::Load} $1 '("${LINK}",2).r4'
      ${IUnknown::QueryInterface} $0 '("${IID_IPropertyStore}",.r2)'
      ${If} $2 P<> 0
        System::Call '*${SYSSTRUCT_PROPERTYKEY}(${PKEY_AppUserModel_ID})p.r3'
        System::Call '*(&i2 ${VT_LPWSTR},&i6,w "${APP_ID}",&i8)p.r5'
        ${IPropertyStore::SetValue} $2 '($3,$5)'
        ${IPropertyStore::Commit} $2 ""
        System::Free $3
        System::Free $5
        ${IUnknown::Release} $2 ""
        ${IPersistFile::Save} $1 '("${LINK}",1)'
      ${EndIf}
      ${IUnknown::Release} $1 ""
    ${EndIf}
    ${IUnknown::Release} $0 ""
  ${EndIf}
!macroend

Function .onInit
  ; /D=FOLDER wins over the folder remembered from the last install, which MultiUser sets.
  StrCpy $R0 $INSTDIR
  !insertmacro MULTIUSER_INIT
  ${If} $R0 != ""
    StrCpy $INSTDIR $R0
  ${EndIf}
FunctionEnd

Section "Install"
  InitPluginsDir
  SetShellVarContext current
  ${If} $MultiUser.InstallMode == "AllUsers"
    SetShellVarContext all
  ${EndIf}
  ; An earlier install of this mode, wherever it is, goes first, so nothing of it is left:
  ; its own uninstaller knows its files.
  ReadRegStr $OldDir SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $OldDir == ""
    ; Installers before this one wrote no InstallLocation: the uninstaller's folder, then.
    ReadRegStr $R0 SHCTX "${UNINSTALL_KEY}" "UninstallString"
    ${If} $R0 != ""
      StrCpy $R1 $R0 1
      ${If} $R1 == '"'
        StrCpy $R0 $R0 "" 1
        StrCpy $R2 0
        ${Do}
          StrCpy $R1 $R0 1 $R2
          ${IfThen} $R1 == '"' ${|} ${ExitDo} ${|}
          ${IfThen} $R1 == "" ${|} ${ExitDo} ${|}
          IntOp $R2 $R2 + 1
        ${Loop}
        StrCpy $R0 $R0 $R2
      ${EndIf}
      ${GetParent} $R0 $OldDir
    ${EndIf}
  ${EndIf}
  !insertmacro StopIfRunning "$INSTDIR"
  ${If} $OldDir != ""
    !insertmacro StopIfRunning "$OldDir"
    ${If} ${FileExists} "$OldDir\Uninstall.exe"
      CopyFiles /SILENT "$OldDir\Uninstall.exe" "$PLUGINSDIR\old-uninstall.exe"
      ; An uninstaller that cannot start leaves $0 as it was: the error flag says so.
      ClearErrors
      ExecWait '"$PLUGINSDIR\old-uninstall.exe" /S /$MultiUser.InstallMode _?=$OldDir' $0
      ${If} ${Errors}
      ${OrIf} $0 != 0
        MessageBox MB_OK|MB_ICONSTOP "The installed ${NAME} in $OldDir could not be removed (code $0)." /SD IDOK
        SetErrorLevel 2
        Quit
      ${EndIf}
      Delete "$OldDir\Uninstall.exe"
      RMDir "$OldDir"
    ${EndIf}
  ${EndIf}
  ; Keys an older installer made and left empty.
  DeleteRegKey /ifempty SHCTX "Software\${NAME}\${NAME}"
  DeleteRegKey /ifempty SHCTX "Software\${NAME}"

  SetOutPath "$INSTDIR"
  !include "install_files.nsh"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\${EXECUTABLE}.exe" "" "$INSTDIR\${EXECUTABLE}.exe" 0 SW_SHOWNORMAL "" "${SUMMARY}"
  !insertmacro SetAppUserModelId "$SMPROGRAMS\${NAME}.lnk"

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\${EXECUTABLE}.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /$MultiUser.InstallMode /S _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "HelpLink" "${HOMEPAGE}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Comments" "${SUMMARY}"
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function un.onInit
  ; The clean-up copy of the uninstaller, started by the uninstall below: once the finished
  ; uninstaller has ended, its file can go, and with it the folder.
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CleanUp=" $R1
  ${IfNot} ${Errors}
    ${GetOptions} $R0 "/Started=" $R2
    ; The folder comes by the environment: cmd, which started this copy, would have read
    ; characters of it (& ^ %) as its own.
    ReadEnvStr $INSTDIR ZELVAR_CLEANUP_DIR
    ; Wait for the uninstaller's end, however long its last page stays open; a process that
    ; started at another time has only taken its id over, and the uninstaller has ended.
    System::Call 'kernel32::OpenProcess(i 0x101000, i 0, i R1) p.R3'
    ${If} $R3 P<> 0
      System::Call 'kernel32::GetProcessTimes(p R3, *l .R4, *l, *l, *l)'
      ${If} $R4 == $R2
        System::Call 'kernel32::WaitForSingleObject(p R3, i -1)'
      ${EndIf}
      System::Call 'kernel32::CloseHandle(p R3)'
    ${EndIf}
    ; A virus scanner may still hold the file a moment.
    StrCpy $R2 0
    ${Do}
      Delete "$INSTDIR\Uninstall.exe"
      ${IfNot} ${FileExists} "$INSTDIR\Uninstall.exe"
      ${OrIf} $R2 >= 100
        ${Break}
      ${EndIf}
      IntOp $R2 $R2 + 1
      Sleep 100
    ${Loop}
    RMDir "$INSTDIR"
    ; Started without cmd, nothing deletes this copy after it: Windows does at the next start,
    ; where it lets the user (an administrator) ask for it.
    ClearErrors
    ${GetOptions} $R0 "/Alone" $R1
    ${IfNot} ${Errors}
      Delete /REBOOTOK "$EXEPATH"
    ${EndIf}
    Quit
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
  !insertmacro StopIfRunning "$INSTDIR"
FunctionEnd

Section "Uninstall"
  !include "uninstall_files.nsh"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  DeleteRegKey /ifempty SHCTX "Software\${NAME}"
  ; Run in place (the programs list passes _?=, so the exit code is this run's), the
  ; uninstaller cannot delete its own file: a copy of it in the temporary folder does, once
  ; this one has ended. cmd starts the copy, waits for its end and deletes it, so that nothing
  ; stays there either.
  ${If} "$EXEPATH" == "$INSTDIR\Uninstall.exe"
    GetTempFileName $R0
    Delete "$R0"
    StrCpy $R0 "$R0.exe"
    CopyFiles /SILENT "$EXEPATH" "$R0"
    System::Call 'kernel32::GetCurrentProcessId() i.R1'
    System::Call 'kernel32::GetProcessTimes(p -1, *l .R2, *l, *l, *l)'
    System::Call 'kernel32::SetEnvironmentVariable(t "ZELVAR_CLEANUP_DIR", t "$INSTDIR")'
    System::Call 'kernel32::SetEnvironmentVariable(t "ZELVAR_CLEANUP_COPY", t "$R0")'
    ; _?= keeps the copy from copying itself once more; its folder comes by the environment.
    StrCpy $R3 '/S /CleanUp=$R1 /Started=$R2 _?=$WINDIR'
    ; Started from the folder, cmd and the copy would hold it as their working one.
    SetOutPath "$TEMP"
    ; Where the administrator has turned cmd off, the copy stays in the temporary folder.
    ClearErrors
    ReadRegDWORD $R4 HKCU "Software\Policies\Microsoft\Windows\System" "DisableCMD"
    ${If} ${Errors}
    ${OrIf} $R4 = 0
      ClearErrors
      ExecShell "" "$SYSDIR\cmd.exe" '/d /v:off /c start "" /wait "%ZELVAR_CLEANUP_COPY%" $R3 & del /f /q "%ZELVAR_CLEANUP_COPY%"' SW_HIDE
      ${IfNot} ${Errors}
        Return
      ${EndIf}
    ${EndIf}
    Exec '"$R0" /Alone $R3'
  ${Else}
    Delete "$INSTDIR\Uninstall.exe"
    RMDir "$INSTDIR"
  ${EndIf}
SectionEnd
