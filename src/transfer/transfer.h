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
#include <windows.h>

enum TransferResult {
    kTransferFailed,   // not copied; the destination's name is as it was
    kTransferDone,     // the destination holds a whole copy of the source
    kTransferPresent,  // a new file only: a regular file of that name, not
                       // the source itself, was there already and is kept
    kTransferSkipped,  // nothing to copy: the source does not exist (any more)
    kTransferSameFile, // a new file only: the destination is the source
                       // itself under another name
    kTransferLinked,   // a new file only, within a move on one volume: the
                       // destination is a second name of the source, noted
                       // in the move's journal already
};

// Copies `src` to `dst` (full paths of at most 255 characters). With
// `replace` an existing `dst` is replaced in one step; without it, an
// existing `dst` is left alone (kTransferPresent). A new file from the
// source directory of the move in progress into its destination arrives as a
// second name of the source where the volume allows (kTransferLinked).
TransferResult TransferFile(const char* src, const char* dst, bool replace);

// Removes the temporary folder that the transfers since the last call have
// used. Transfers into one directory share it, so that a batch of files
// looks each temporary name up in that small folder only.
void EndTransfers();

// A move of a set of files from `srcDir` to `dstDir` (both with their
// trailing backslash) as one. The files that arrive in `dstDir` are noted in
// a journal in the staging folder there. A move that completes deletes the
// sources of those files; one that can't takes back the copies it made.
// After a run killed half-way, the next transfer into (or out of) that
// directory settles the move by what the settings file in `settingsDir`
// records ("" for none): a move it records is completed, any other taken
// back. A made copy is only ever taken back while its source is there, a
// second name only while it is that source's.
bool BeginMove(const char* srcDir, const char* dstDir, const char* settingsDir);
// `name` arrived in the destination: `made` by this move, or the
// destination's own file of that name. False when that can't be noted (the
// caller takes a made file back itself).
bool NoteArrivedFile(const char* name, bool made);
// Completed: the sources of the arrived files go, the made files stay.
// Otherwise the made files are taken back.
void EndMove(bool completed);

// Removes what a killed run's transfer left in `dir` (its "~i32" folder).
void RemoveTransferLeftovers(const char* dir);
