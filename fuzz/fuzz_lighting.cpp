// SPDX-License-Identifier: GPL-3.0-or-later
// Reads any bytes as a lighting file and checks that writing settles: the third write equals the second.
#include "formats/u_base_key_service.h"
#include "session/u_file_service.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

quillmap::TBaseKeyService& Service()
{
    static const std::unique_ptr<quillmap::TBaseKeyService> service = [] {
        auto s = std::make_unique<quillmap::TBaseKeyService>();
        s->LoadKeyCatalogue();
        s->LoadDefaultLayers(0);
        return s;
    }();
    return *service;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    quillmap::TBaseKeyService& service = Service();
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = quillmap::TFileService::SplitLines(bytes);

    // The recogniser looks at the same lines; it only has to survive them.
    (void)quillmap::TBaseKeyService::IsLightingText(lines);
    quillmap::TParseReport report;
    service.ParseLighting(lines, &report);
    const QStringList w1 = service.BuildLightingLines();
    service.ParseLighting(w1);
    const QStringList w2 = service.BuildLightingLines();
    service.ParseLighting(w2);
    const QStringList w3 = service.BuildLightingLines();
    if (w3 != w2)
        std::abort();
    return 0;
}
