// SPDX-License-Identifier: GPL-3.0-or-later
// Keyboard settings reader and writer: no crash on any bytes, what a save writes reads back as the
// settings it saved, and saving settles after one extra pass.
#include "harness_check.h"
#include "scratch_vdrive.h"
#include "session/u_file_service.h"

#include <cstdint>

using namespace quillmap;

namespace {

// Reads the file, saves the chosen entries and gives the bytes that are then in the file.
QByteArray ReadAndSave(unsigned entries)
{
    TFileService reader(fuzz::ScratchSession());
    if (!reader.LoadStateSettings().isEmpty())
        fuzz::Fail("the settings file that is there does not read");
    const TStateSettings saved = reader.State;
    if (reader.SaveStateSettings(entries).isEmpty()) {
        TFileService again(fuzz::ScratchSession());
        again.LoadStateSettings();
        const TStateSettings& read = again.State;
        if (((entries & TFileService::StateProfile) && read.Profile != saved.Profile) ||
            ((entries & TFileService::StateStatusPlaySpeed) &&
             read.StatusPlaySpeed != saved.StatusPlaySpeed) ||
            ((entries & TFileService::StateMacroSpeed) && read.MacroSpeed != saved.MacroSpeed) ||
            ((entries & TFileService::StateVDrive) && read.VDriveAuto != saved.VDriveAuto) ||
            ((entries & TFileService::StateGameMode) && read.GameMode != saved.GameMode))
            fuzz::Fail("a saved setting reads back otherwise");
    }
    return fuzz::FileBytes(TFileService(fuzz::ScratchSession()).StateSettingsPath());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::UseScratchVDrive();
    // The input's length picks which entries the saves write (the settings window writes some only).
    const unsigned entries = size % (TFileService::StateAll + 1);
    fuzz::PutFile(TFileService(fuzz::ScratchSession()).StateSettingsPath(),
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    ReadAndSave(entries);
    const QByteArray w2 = ReadAndSave(entries);
    const QByteArray w3 = ReadAndSave(entries);
    if (w3 != w2)
        fuzz::Fail("saving does not settle");
    return 0;
}
