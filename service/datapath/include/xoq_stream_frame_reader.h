#ifndef XOQ_STREAM_FRAME_READER_H
#define XOQ_STREAM_FRAME_READER_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "xoq_uninit_bytes.h"

// Splits the bytes received from a node into frames. Bytes before a frame signature are
// skipped; a header that announces more than the largest payload drops what is buffered and
// the reader seeks the next signature; a keep-alive answer is reported and the bytes behind
// it stay, so frames that came in the same read are not lost.
class XoqStreamFrameReader {
  public:
    enum class State {
        Idle,          // no stream request sent: received bytes are unexpected and dropped
        SeekSignature, // skipping bytes up to the next frame signature
        ReadHeader,    // at a signature, waiting for the whole 37-byte header
        ReadPayload,   // header read, waiting for the rest of its payload
    };
    enum class Event {
        NeedMore,   // nothing complete is buffered
        Frame,      // a whole frame: payload/size/type describe it
        KeepAlive,  // the node's keep-alive answer
        TooBig,     // a header announced `announced` bytes; everything buffered was dropped
        Unexpected, // bytes arrived while idle; they were dropped
    };
    struct Item {
        Event event = Event::NeedMore;
        // Valid until the next append(), reserve(), handOver() or start().
        const uint8_t *payload = nullptr;
        // Where the payload lies in the buffer handOver() gives away.
        size_t at = 0;
        size_t size = 0;
        uint8_t type = 0;
        uint32_t announced = 0;
    };

    // Forgets every buffered byte and starts seeking a signature.
    void start();
    // Forgets every buffered byte and goes idle.
    void stop();
    void append(const uint8_t *data, size_t size);
    // Room for size more bytes behind what is buffered, so that a read can land where the frames
    // are taken from; commit then keeps the first got of them. The room ends the frames handed
    // out before, as append does.
    uint8_t *reserve(size_t size);
    void commit(size_t got);
    // Gives the buffer away, with every frame next() returned since the last append at its at,
    // and goes on with out's storage, which takes the bytes not yet returned: so the frames of a
    // read go on without a copy of their own.
    void handOver(XoqUninitBytes &out);
    // The next event of what is buffered; call until it gives NeedMore.
    Item next();

    State state() const { return m_state; }
    size_t buffered() const { return m_buf.size() - m_pos; }

  private:
    void compact();
    bool seekSignature();

    State m_state = State::Idle;
    XoqUninitBytes m_buf;
    size_t m_reserved = 0;
    size_t m_pos = 0;
    uint32_t m_pendingSize = 0;
    uint8_t m_pendingType = 0;
};

#endif
