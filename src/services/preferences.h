#pragma once
// The preference file: named values in a small line-oriented text file, one current file
// for the whole process. A file as a user's editor may have left it:
//
//     ;Ekranix settings
//       EkranType=2
//     JPGPAK   =  85
//     [Other]  old
//     StyleMenu = 5
//
// and as this module writes it back once something was written (CR LF after every line):
//
//     ; Ekranix settings
//     EkranType = 2
//     JPGPAK = 85
//     [Other]
//     StyleMenu = 5
//
// Blanks around keys and values are not part of them (blanks at the end of a value stay in
// the file but are not read); the "StyleMenu" under the group header is never found.
// Every rewrite goes to a new file in the same folder that then takes the file's name, so a
// full disk or a crash leaves the old file whole, never a cut one.
// Lines are key lines ("key = value"), comments ("; text") and group headers ("[name]").
// Opening reads the whole file into memory; reads and writes work on that copy only;
// closing rewrites the whole file, and only when something was written since the open.
// A file that nothing was written to is left byte for byte as it was.
//
// Keys are compared without regard to the case of A-Z; the first of several equal keys is
// the one read and changed. The walk for a key stops at the first group header: keys in
// groups are never found, and a new key goes after the last line before the first group
// header.
//
// Encodings. A file that begins with the UTF-8 byte-order mark is in UTF-8 mode: its values
// are real UTF-8 (U+4E00 is E4 B8 80) and are read through UTF-16, so 截图, Қазақ and é come
// back as they were written; a value that is not UTF-8 (services/unicode_text.h) reads as
// empty text, that value only. A file that begins with a UTF-16 mark (Notepad's "Unicode")
// is read as its text and written back in UTF-16 with its mark; one that is not UTF-16
// after its mark does not read whole and is never rewritten. Any other file holds the
// program's 8-bit text (Windows-1251) unchanged. Keys and numbers are ASCII in every mode.
// A text written with WritePreferenceUnicodeText that Windows-1251 cannot hold turns an
// 8-bit file into UTF-8 mode: EF BB BF and CR LF, then every line converted.
//
// The file is opened for reading and writing, letting other processes read it but not
// write it; when that is refused, for reading only (writes are then collected but the
// rewrite at close fails and the file keeps its content).
//
// States: no file (reads give defaults, writes do nothing); open; pending (the open found
// no file it could open: reads give what was written since, else the defaults, and the
// close creates the file when anything was written and the file is still missing then; a
// file that appeared meanwhile, or one that was only locked, is left as it is).
//
// When the file is there but its content cannot be had at open (no memory for it, or the
// read fails), the file counts as opened for reading only: the open reports success, reads
// give their defaults, writes are kept in memory until the close, and the close leaves the
// file exactly as it was. The file is never rewritten without its content, and a caller
// that creates the file when an open fails never empties it on that account.
//
// Main thread only. Nothing is reported: failures show as results and defaults.
#include <cstdint>
#include <string>

#include "services/file_path.h"

namespace ekranix::runtime {

// Both first close the current file as ClosePreferenceFile does, with its pending changes.
// OpenPreferenceFile: non-zero when the file was opened, 0 when it cannot be (pending state).
// CreatePreferenceFile: replaces the file by an empty one; non-zero on success. On failure
// no file is current: reads give defaults and writes do nothing until the next open.
int OpenPreferenceFile(const FilePath& file_name);
int CreatePreferenceFile(const FilePath& file_name);
// As CreatePreferenceFile, but only when no file has the name (an existing one, even locked
// or appearing meanwhile, is never replaced); 0 when there is one or it cannot be made.
int CreateMissingPreferenceFile(const FilePath& file_name);

// Non-zero when the current file was read whole: all its bytes, no zero byte among them,
// and a line end after its last line (or no line at all). A file cut by a full disk or a
// crash ends inside a line; one that could not be read, or is not the UTF-16 its mark
// says, is not whole either. 0 without a current file and in the pending state.
int PreferenceFileIsWhole();
// Non-zero when the current file's content was read (whole or cut); 0 for one whose content
// could not be had or is not the UTF-16 its mark says (it is never rewritten), and without
// a current file.
int PreferenceFileContentRead();

// A key or text given as nullptr is the empty text.
// Non-zero when the current file holds the key (as the reads find it), with any value, an
// empty one included.
int PreferenceKeyExists(const char* key);
// The value with spaces and tabs at both ends removed, or default_text when the key is absent.
std::string ReadPreferenceText(const char* key, const char* default_text = nullptr);
// The value with any letters, as UTF-16 (from an 8-bit file: its Windows-1251 letters), or
// default_text when the key is absent.
std::u16string ReadPreferenceUnicodeText(const char* key, const std::u16string& default_text);
// The value read as a decimal number (blanks, an optional sign, digits up to the first
// other byte), or default_value when the key is absent or its digits give a number outside
// 32 bits. A key that is present with no digits reads as 0.
std::int32_t ReadPreferenceNumber(const char* key, std::int32_t default_value);

// Changes the first equal key (its letter case becomes the caller's) or adds a new key.
// Without a current or pending file nothing happens.
void WritePreferenceText(const char* key, const char* value);
void WritePreferenceNumber(const char* key, std::int32_t value);
// Stored as 8-bit text when Windows-1251 holds every letter of it and the file is 8-bit;
// otherwise the file turns into UTF-8 mode (see above) and keeps the letters.
void WritePreferenceUnicodeText(const char* key, const std::u16string& value);

// Rewrites the file when anything was written since the open (in the pending state creating
// it, only when it is still missing), then forgets it. Does nothing when no file is current.
// 0 when a rewrite was due and did not happen (no access, a full disk, a file opened for
// reading only or not read whole, a file that appeared in the pending state): the file on
// disk is then the one that was there before. Non-zero otherwise.
int ClosePreferenceFile();

// Makes the file `to` as a byte-for-byte copy of the file `from`, only when `to` is missing
// and `from` can be read: an existing file is never replaced. Non-zero when the copy was
// made. The current file, if any, is not touched.
int CopyPreferenceFileWhenMissing(const FilePath& from, const FilePath& to);
// The same copy, replacing the file `to` when it is there (a cut or older file); the copy
// is made as every rewrite is, so `to` stays whole when it fails.
int ReplacePreferenceFileByCopy(const FilePath& from, const FilePath& to);

}  // namespace ekranix::runtime
