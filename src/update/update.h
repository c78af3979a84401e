#pragma once
// Installation update: data-file migration and the copy it is built on, the
// settings file and scratch directory, the network layer, the UML-tool
// scripts and the final clean-up.
#include "module/data_set.h"
#include "module/module_state.h"
#include "transfer/transfer.h"

// MigrateDataFiles modes.
const int kSelectionMode = 1;  // end of GetSysDataPath, before the host's copy
const int kUpdateMode = 2;     // first step of UpdateAppInfo, after it

int WINAPI MigrateDataFiles(char* installDir, int mode);
// 1 when `src` and `dst` are two directories (whatever their spellings) and
// the data reached `dst`: 0 when every data file there was to move failed.
int WINAPI MoveDataFiles(char* src, char* dst, const char* installDir);
int WINAPI MoveTemplateFiles(const char* installDir);
// Copies S to D, replacing D, expanding an LZ-compressed S; shows message
// 213 and leaves D as it was when that fails. True when D is the new copy.
bool WINAPI CopyFileExpanding(const char* src, const char* dst);
// The data files' copy: S to a D that is not there yet, expanding as above,
// never replacing a D that is there (kTransferPresent); message 213 when the
// copy failed. Transfers into one directory share a temporary folder:
// EndTransfers() after the batch.
TransferResult WINAPI CopyDataFile(const char* src, const char* dst);
// Message box with caption "Tarnwick Installation", owned by the active
// window; `message` is a string-table id (< 65536) or a format string.
int ShowInstallMessage(UINT boxType, const char* message, ...);
// Message 213 with the stop icon, naming the source that could not be copied.
void WINAPI ShowCopyFailure(const char* src);
// Names one file's copy: from = srcDir\name (kSourcePathSize bytes), to =
// dstDir\name (kPathSize). False when there is nothing to copy (no such
// source; `from` is then empty), or when the source's path is longer than
// kPathSize allows or the destination can't be named, which is reported as a
// failed copy.
const int kSourcePathSize = MAX_PATH;
bool WINAPI NameFileCopy(const char* srcDir, const char* dstDir, const char* name, char* from,
                  char* to);

// Calls `action(dir, name, context)` for each file (not directory) in `dir`
// whose name matches `pattern`, in the order the directory search gives.
typedef void (*MatchingFileAction)(const char* dir, const char* name, void* context);
void WINAPI ForEachMatchingFile(const char* dir, const char* pattern, MatchingFileAction action,
                         void* context);

// A move of the data set from `src` to `dst` (both with their trailing
// backslash) as one, its journal kept in the installation directory. Each
// file that arrived is noted: `made` by this move, or the destination's
// own (holding the same bytes). A move that completes deletes the
// sources the destination holds whole; one that can't takes back its
// copies: both through DropDuplicate. False when the journal can't be
// begun or written (the caller then takes the move back).
bool WINAPI BeginMove(const char* installDir, const char* src, const char* dst);
// Before the name of a copy (or a second name) the move made, not the
// destination's own file.
const char kMadeMark = '+';
bool WINAPI NoteMovingFile(const char* name, char mark = '\0');
// The journal on the disk, before the commit in TKW.INI depends on it.
bool WINAPI SealMove();
void WINAPI EndMove(bool completed);
// How a move's journal is settled: as the move that wrote it decided, or,
// for one a killed run left, by what TKW.INI records.
enum Settlement { kTakeBack, kComplete, kAsRecorded };
// Settles the move of this installation whose journal is there, then
// deletes the journal (kept when a duplicate could not be deleted, for the
// next setup). A killed run's (kAsRecorded) is completed when TKW.INI names
// its destination, taken back when it names its source, otherwise left
// alone (logged).
void WINAPI SettleUnfinishedMove(const char* installDir, Settlement settlement = kAsRecorded);

// GetSysDataPath's result when the data could not be put out of the
// copy's way: nothing of the person's is in it, and the host must not copy.
const int kParkFailed = -1;
// The file that could not be parked in the last selection, or "".
extern char g_parkFailure[kPathSize];

// Brings back the data that GetSysDataPath parked in the installation's
// parking folder, each over a file of that name the setup has shipped.
// `beforeHostCopy`: what the installation directory holds under a parked
// name is no copy the host has just shipped, and is put aside, not replaced.
int WINAPI RestoreParkedDataFiles(const char* installDir, bool beforeHostCopy = false);

// What GetSysDataPath parked from the directory of an installation that
// keeps its data elsewhere (the path buffer), once the host's copies there
// are gone: each file is deleted when the data, or the host's copy, hold its
// bytes, and kept aside otherwise.
void WINAPI SettleParkedDataFiles(const char* installDir);

int WINAPI CreateScratchDirectory(const char* name);
// Writes the settings file's keys by their rules. TKW.INI is replaced in
// one step: whenever the process ends, it is as it was or the new one whole.
int WINAPI WriteSettingsFile(const char* installDir, int moved);
// Records `path` (with exactly one trailing backslash) as the "System Data
// Path" of the settings file in `installDir`, in the same one step, leaving
// its other keys as they are. False when there is no settings file there
// (a new one gets all its keys from WriteSettingsFile), when the value does
// not fit, or when the file could not be replaced: it is then as it was.
bool WINAPI RecordSystemDataPath(const char* installDir, const char* path);

int WINAPI InstallNetworkLayer(const char* installDir);
bool WINAPI IsNetWareClientPresent();
int WINAPI InstallUmlToolScripts(const char* installDir);

int WINAPI FinishInstallation(char* installDir);
void WINAPI RemoveLeftoverDataFiles(const char* dir);
