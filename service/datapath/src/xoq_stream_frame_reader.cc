/*
 * Cuts a byte stream into frames wherever the reads happen to split it. Bytes come in through
 * append, or through reserve followed by commit, and next is then called until it needs more. It
 * seeks a signature, reads the header and waits for the payload, keeping its state between reads.
 * m_pos marks how much of m_buf is consumed; those bytes stay until the next reserve, or leave
 * with handOver.
 */
#include "xoq_stream_frame_reader.h"

#include <algorithm>
#include <cstring>

#include "xoq_stream_wire.h"

using namespace XoqStreamWire;

void XoqStreamFrameReader::start()
{
    m_buf.clear();
    m_pos = 0;
    m_state = State::SeekSignature;
}

void XoqStreamFrameReader::stop()
{
    m_buf.clear();
    m_pos = 0;
    m_state = State::Idle;
}

// Consumed bytes are dropped only here, so the payload of a returned frame stays in place
// until the caller hands over the next read.
void XoqStreamFrameReader::compact()
{
    if (m_pos == 0) {
        return;
    }
    // Moves the unread tail to the front, which ends the life of payload pointers and offsets
    // returned earlier.
    m_buf.erase(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(m_pos));
    m_pos = 0;
}

void XoqStreamFrameReader::append(const uint8_t *data, size_t size)
{
    uint8_t *room = reserve(size);
    if (size > 0) {
        std::memcpy(room, data, size);
    }
    commit(size);
}

uint8_t *XoqStreamFrameReader::reserve(size_t size)
{
    compact();
    // commit must follow before the next reserve, or bytes never written would pass as received.
    m_reserved = size;
    // The bytes are not cleared: the read writes them, and commit drops what it did not write.
    m_buf.resize(m_buf.size() + size);
    return m_buf.data() + m_buf.size() - size;
}

void XoqStreamFrameReader::commit(size_t got)
{
    // With 100 bytes reserved and 30 got, 70 come off the end; a count above the reservation is
    // cut down to it.
    m_buf.resize(m_buf.size() - (m_reserved - std::min(got, m_reserved)));
    m_reserved = 0;
}

void XoqStreamFrameReader::handOver(XoqUninitBytes &out)
{
    // After the swap out holds the whole old buffer, so the offsets of items already returned
    // still fit it, while the reader keeps only the unread tail.
    out.assign(m_buf.begin() + std::ptrdiff_t(m_pos), m_buf.end());
    out.swap(m_buf);
    m_pos = 0;
}

bool XoqStreamFrameReader::seekSignature()
{
    const size_t avail = buffered();
    const void *at = avail >= kSignatureSize
                         ? memmem(m_buf.data() + m_pos, avail, kSignature, kSignatureSize)
                         : nullptr;
    if (at) {
        m_pos = size_t(static_cast<const uint8_t *>(at) - m_buf.data());
        return true;
    }
    // Only a signature cut by the end of this read can still begin in what was searched.
    if (avail > kSignatureSize - 1) {
        m_pos = m_buf.size() - (kSignatureSize - 1);
    }
    return false;
}

XoqStreamFrameReader::Item XoqStreamFrameReader::next()
{
    Item item;
    for (;;) {
        switch (m_state) {
        case State::Idle:
            if (buffered() == 0) {
                return item;
            }
            // Everything held is passed over at once, so a loop over next ends after one such
            // event.
            m_pos = m_buf.size();
            item.event = Event::Unexpected;
            return item;
        case State::SeekSignature:
            if (!seekSignature()) {
                return item;
            }
            m_state = State::ReadHeader;
            break;
        case State::ReadHeader: {
            if (buffered() < kFrameHdrSize) {
                return item;
            }
            const FrameHdr hdr = readFrameHdr(m_buf.data() + m_pos);
            // Judged before any payload is awaited, or a garbled header could make the buffer grow
            // towards whatever size it names.
            if (hdr.size > kMaxRecvPayload) {
                // Dropped by passing over them: frames returned before still lie there.
                m_pos = m_buf.size();
                m_state = State::SeekSignature;
                item.event = Event::TooBig;
                item.announced = hdr.size;
                return item;
            }
            // This answer is complete with its header; an empty frame of another type goes on as a
            // Frame of size 0.
            if (hdr.size == 0 && hdr.type == kFrameTypeAliveAnswer) {
                m_pos += kFrameHdrSize;
                m_state = State::SeekSignature;
                item.event = Event::KeepAlive;
                return item;
            }
            m_pendingSize = hdr.size;
            m_pendingType = hdr.type;
            m_state = State::ReadPayload;
            break;
        }
        case State::ReadPayload:
            // m_pos still stands on the signature, so header and payload are counted together.
            if (buffered() < kFrameHdrSize + m_pendingSize) {
                return item;
            }
            item.event = Event::Frame;
            item.at = m_pos + kFrameHdrSize;
            item.payload = m_buf.data() + item.at;
            item.size = m_pendingSize;
            item.type = m_pendingType;
            m_pos += kFrameHdrSize + m_pendingSize;
            m_state = State::SeekSignature;
            return item;
        }
    }
}
