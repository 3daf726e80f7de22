#include "archivefuzzcheck.h"

#include <cstddef>
#include <cstdint>

// libFuzzer entry point: seed it with tests/safety/corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    checkArchiveBytes(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}
