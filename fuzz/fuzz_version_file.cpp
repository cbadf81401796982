// SPDX-License-Identifier: GPL-3.0-or-later
// Firmware version file reader (firmware/version.txt): no crash on any bytes, the same bytes always read
// the same, and a firmware is never offered as an update to itself. The program never writes this file.
#include "harness_check.h"
#include "scratch_vdrive.h"
#include "session/u_file_service.h"
#include "session/u_version_reply.h"

#include <cstdint>

using namespace quillmap;

namespace {

bool SameVersion(const TVersionInfo& a, const TVersionInfo& b)
{
    return a.Text == b.Text && a.Numbers == b.Numbers;
}

void CheckAgainstItself(const TVersionInfo& firmware)
{
    const TUpdateVerdict verdict = JudgeUpdate(firmware.Text, firmware.Numbers, QStringLiteral("error"));
    if (verdict.UpdateAvailable)
        fuzz::Fail("a firmware is offered as an update to itself");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::UseScratchVDrive();
    fuzz::PutFile(TFileService(fuzz::ScratchSession()).VersionPath(),
                  QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    TFileService first(fuzz::ScratchSession());
    if (!first.LoadVersion().isEmpty())
        fuzz::Fail("the version file that is there does not read");
    TFileService second(fuzz::ScratchSession());
    second.LoadVersion();
    if (!SameVersion(first.KbdFirmware, second.KbdFirmware) ||
        !SameVersion(first.LedFirmware, second.LedFirmware) || first.ModelName != second.ModelName)
        fuzz::Fail("the same bytes read differently");
    CheckAgainstItself(first.KbdFirmware);
    CheckAgainstItself(first.LedFirmware);
    // What the session asks of the numbers must answer either way, never both.
    for (const TVersionNumbers& n : {TVersionNumbers{1, 0, 1}, TVersionNumbers{1, 0, 44}}) {
        if (first.KbdFirmwareAtLeast(n[0], n[1], n[2]) == first.KbdFirmwareBelow(n[0], n[1], n[2]) ||
            first.LedFirmwareAtLeast(n[0], n[1], n[2]) == first.LedFirmwareBelow(n[0], n[1], n[2]))
            fuzz::Fail("a firmware is both at least and below a version");
    }
    return 0;
}
