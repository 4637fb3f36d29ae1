// The stream's frame reader on arbitrary bytes in reads of varying size: every frame it gives
// lies inside what was appended and never announces more than the largest payload.
#include <cstddef>
#include <cstdint>

#include "xoq_stream_frame_reader.h"
#include "xoq_stream_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) {
        return 0;
    }
    const size_t step = 1 + data[0] % 97;
    XoqStreamFrameReader reader;
    reader.start();
    for (size_t i = 1; i < size; i += step) {
        const size_t n = size - i < step ? size - i : step;
        reader.append(data + i, n);
        for (auto item = reader.next(); item.event != XoqStreamFrameReader::Event::NeedMore;
             item = reader.next()) {
            if (item.event == XoqStreamFrameReader::Event::Frame) {
                if (item.size > XoqStreamWire::kMaxRecvPayload) {
                    __builtin_trap();
                }
                volatile uint8_t sink = 0;
                for (size_t k = 0; k < item.size; ++k) {
                    sink = sink ^ item.payload[k];
                }
                (void)sink;
            }
        }
        if (reader.buffered() >
            XoqStreamWire::kFrameHdrSize + XoqStreamWire::kMaxRecvPayload + step) {
            __builtin_trap();
        }
    }
    return 0;
}
