#pragma once
// The one file transfer behind every copy the library makes (data files,
// templates, scripts, parking, the engine staging).
//
// A file under its final name is always whole: the copy is written into a
// temporary file in a small folder "~i32" inside the destination directory,
// every write checked and the file flushed, and only then renamed into
// place. Whatever a killed run leaves behind is that folder, never a file
// under a final name; the next transfer into the directory clears it.
// Files stored in the platform's LZ format (SZDD) arrive expanded, and only
// when they expand to exactly the length their header announces.
#include "module/win32.h"

enum TransferResult {
    kTransferFailed,   // not copied; the destination's name is as it was
    kTransferDone,     // the destination holds a whole copy of the source
    kTransferPresent,  // a new file only: a regular file of that name, not
                       // the source itself, was there already and is kept
    kTransferSkipped,  // nothing to copy: the source does not exist (any more)
    kTransferSameFile, // a new file only: the destination is the source
                       // itself under another name
    kTransferLinked,   // a new file only, within a move on one volume: the
                       // destination is a second name of the source
};

// Copies `src` to `dst` (full paths of at most 255 characters). With
// `replace` an existing `dst` is replaced in one step; without it, an
// existing `dst` is left alone (kTransferPresent). A new file of a move
// AllowLinks allowed arrives as a second name of the source where the volume
// allows (kTransferLinked).
TransferResult WINAPI TransferFile(const char* src, const char* dst, bool replace);

// Removes the temporary folder that the transfers since the last call have
// used. Transfers into one directory share it, so that a batch of files
// looks each temporary name up in that small folder only.
void WINAPI EndTransfers();

// The one rule by which a file of the person's is ever deleted: `victim`
// goes only when `keeper` holds its bytes at that moment, as the same file
// under another name (a second link) or as a byte-identical copy. What
// `keeper` does not hold is kept and logged. When one is a copy this run
// made of the other, it counts as holding its bytes while neither has been
// written since (both keep one time stamp): no need to read them again.
enum DropResult {
    kDropGone,    // deleted, or not there to begin with
    kDropKept,    // not a duplicate of `keeper` (or `keeper` can't be read): kept
    kDropFailed,  // a duplicate that could not be deleted
};
DropResult WINAPI DropDuplicate(const char* victim, const char* keeper, bool copiedThisRun = false);
// 1 when both files hold the same bytes (or are one file that has another
// name besides), 0 when they differ or `b` can't be read, -1 when `a`
// can't be read (another program holds it). `copied` as for DropDuplicate.
int WINAPI CompareFiles(const char* a, const char* b, bool copied = false);
// While allowed, new files arrive as second names of their sources
// (kTransferLinked) where one volume holds both: for a move's data files.
void WINAPI AllowLinks(bool allowed);


// Removes what a killed run's transfer left in `dir` (its "~i32" folder).
void WINAPI RemoveTransferLeftovers(const char* dir);
