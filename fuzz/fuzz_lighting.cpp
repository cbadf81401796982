// Reads any bytes as a lighting file and checks that writing settles: the third write equals the second.
#include "formats/u_base_key_service.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

// The lines LoadFile gives for these bytes: LF or CR LF ends a line, a final line end adds no
// empty line, and an empty file is one empty line.
QStringList SplitLines(const QByteArray& bytes)
{
    QStringList lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) {
            if (start < bytes.size() || lines.isEmpty())
                lines.append(QString::fromLatin1(bytes.mid(start)));
            break;
        }
        qsizetype length = end - start;
        if (length > 0 && bytes[end - 1] == '\r')
            --length;
        lines.append(QString::fromLatin1(bytes.constData() + start, length));
        start = end + 1;
    }
    return lines;
}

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
    const QStringList lines = SplitLines(bytes);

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
