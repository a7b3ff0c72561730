#pragma once
// Screenshot files: the format the option gadgets choose, the encoder's quality from the
// spin, and the file name, which is the folder text, the time of day and the extension,
// joined as they are. A name that is taken already (a second shot in the same second, or
// the same time on another day) gets "_2", "_3", ... before the extension, so no shot
// replaces another.
#include <string>

#include "imaging/image_saving.h"
#include "services/dates.h"
#include "services/file_path.h"

namespace ekranix::app {

// --- Format and quality -----------------------------------------------------------------
struct ShotFormat {
  const char* extension;  // ".BMP", ".JPEG", ".PNG", or "" when no option is selected
  imaging::ImageFormatTag tag;
};

// The option that the states of the BMP, JPEG and PNG options select, numbered as EkranType
// numbers the formats (0 BMP, 1 JPEG, 2 PNG): tested in this order, the first that is
// exactly 1 decides; -1 when none is.
int SelectedFormatOption(int bmp_state, int jpeg_state, int png_state);

// The format of the option SelectedFormatOption gives. None selected: no extension,
// written as BMP.
ShotFormat ShotFormatFromOptions(int bmp_state, int jpeg_state, int png_state);

// The JPEG encoder's quality from the quality the window shows, a percentage: as it is,
// brought into 1 to 100 (85 gives libjpeg 85).
int ShotQualityFromSpin(int spin_state);

// --- Names ------------------------------------------------------------------------------
// The time of day in a name: hours 00 to 23, minutes, seconds.
constexpr char SHOT_TIME_MASK[] = "%hh_%ii_%ss";

// The folder is a path, as the folder box holds it (any letter); stamp and extension are ASCII.
using NameTakenFunction = bool (*)(const runtime::FilePath& path);

// folder + stamp + extension when that is free, else the first free
// folder + stamp + "_N" + extension for N = 2, 3, ...; empty when none up to _9999 is free.
runtime::FilePath FirstFreeShotName(const runtime::FilePath& folder, const std::string& stamp,
                                    const std::string& extension, NameTakenFunction is_taken);

// --- Names reserved at the press ---------------------------------------------------------
// What claiming a name (creating the file, empty, only if none is there) came to.
enum class NameClaim { Claimed, Taken, Failed };
using ClaimNameFunction = NameClaim (*)(const runtime::FilePath& path, void* context);

// Goes through the names as FirstFreeShotName does and claims each in turn, so that the
// name it gives is the caller's: Claimed ends with that name; Taken goes on to the next
// one; Failed (the folder is missing, no access) ends with an empty name and *failed set
// to the name that failed. Empty, with *failed empty, when every name up to _9999 is taken.
runtime::FilePath ClaimFirstFreeShotName(const runtime::FilePath& folder, const std::string& stamp,
                                         const std::string& extension, ClaimNameFunction claim, void* context,
                                         runtime::FilePath* failed);

// A shot is written into a hidden file beside its name and moved onto the name when whole:
// the name and this suffix. A program that ends in the middle leaves that file and its empty
// reserved name, which the next start removes.
constexpr char SHOT_TEMPORARY_SUFFIX[] = ".ekranix-part";
runtime::FilePath TemporaryShotName(const runtime::FilePath& path);
// The name a temporary file was for; empty when the path is no temporary file's.
runtime::FilePath ShotNameOfTemporary(const runtime::FilePath& path);

// The name of a shot taken at `now`: FirstFreeShotName with the time of day as the stamp.
runtime::FilePath ShotFileName(const runtime::FilePath& folder, runtime::DateValue now,
                               const std::string& extension, NameTakenFunction is_taken);

}  // namespace ekranix::app
