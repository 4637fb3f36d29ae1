// The frame reader and the header layouts against frames written byte by byte from the tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "hex_util.h"
#include "wire_fixture.h"
#include "xoq_stream_frame_reader.h"
#include "xoq_stream_wire.h"

using wire::Bytes;
using Event = XoqStreamFrameReader::Event;

namespace {

// The payloads differ in length and content, so a mixed-up frame shows in the event text. With the
// 37-byte header their frames take 45 and 40 bytes.
const QByteArray kP1 = QByteArray::fromHex("0102030405060708");
const QByteArray kP2 = QByteArray::fromHex("aabbcc");

// How the bytes reach the reader: appended, or read into its room as a socket read does, where
// the read fills only the start of the room and the rest holds whole frames from earlier reads
// (which a reader that kept more than the read wrote would report), with an empty read after.
// ReadAndHandOver also gives each read's buffer away once its events are out and describes the
// frames from there, as the stream does with a read's frames.
enum class Feed { Append, ReadIntoRoom, ReadAndHandOver };

// The chunk must fit into kRoom, as the copy does not check it.
void feed(XoqStreamFrameReader &reader, const std::vector<uint8_t> &chunk, Feed how)
{
    if (how == Feed::Append) {
        reader.append(chunk.data(), chunk.size());
        return;
    }
    constexpr size_t kRoom = 65535;
    // Type 0x33 is used by no expected event, so a leaked stale frame would stand out as
    // "frame:51:aabbcc". The 40-byte frame fits 1638 times into the room, and the chunk is then
    // written over the first of them.
    const auto stale = wire::frame(kP2, 0x33).vec();
    uint8_t *room = reader.reserve(kRoom);
    for (size_t at = 0; at + stale.size() <= kRoom; at += stale.size()) {
        std::copy(stale.begin(), stale.end(), room + at);
    }
    std::copy(chunk.begin(), chunk.end(), room);
    reader.commit(chunk.size());
    // The empty read offers room and commits nothing: it must neither add bytes nor lose those
    // still waiting.
    reader.reserve(kRoom);
    reader.commit(0);
}

// Feeds the chunks in turn and describes every event: "frame:<type>:<payload hex>", "alive",
// "toobig:<size>", "unexpected".
std::vector<std::string> run(const std::vector<std::vector<uint8_t>> &chunks, bool started = true,
                             Feed how = Feed::Append)
{
    // One reader takes all chunks, so a frame cut between two of them can complete.
    XoqStreamFrameReader reader;
    if (started) {
        reader.start();
    }
    std::vector<std::string> out;
    // Lives across the chunks, because each hand-over passes the same buffer back in with the
    // previous read's bytes still in it.
    XoqUninitBytes handed;
    for (const auto &c : chunks) {
        // ReadAndHandOver feeds just as ReadIntoRoom does; it differs only once the events are
        // out.
        feed(reader, c, how == Feed::Append ? Feed::Append : Feed::ReadIntoRoom);
        // Frames described after the hand-over, at their places in the buffer given away.
        std::vector<std::pair<size_t, XoqStreamFrameReader::Item>> frames;
        // Drains the reader before the next chunk, since one read may hold several events.
        // NeedMore ends the loop, so its case below only completes the switch.
        for (auto item = reader.next(); item.event != Event::NeedMore; item = reader.next()) {
            switch (item.event) {
            case Event::Frame:
                if (how == Feed::ReadAndHandOver) {
                    // The empty string holds the frame's place among the other events until the
                    // text can be made. A frame, a keep-alive and a frame give slots 0 and 2, with
                    // "alive" already at 1.
                    frames.emplace_back(out.size(), item);
                    out.emplace_back();
                    break;
                }
                // The type is printed in decimal, so 0x10 reads "frame:16:". The payload is turned
                // into text here, before next() is called again.
                out.push_back("frame:" + std::to_string(item.type) + ":" +
                              xoq_test::toHex(item.payload, item.size));
                break;
            case Event::KeepAlive:
                out.push_back("alive");
                break;
            case Event::TooBig:
                out.push_back("toobig:" + std::to_string(item.announced));
                break;
            case Event::Unexpected:
                out.push_back("unexpected");
                break;
            case Event::NeedMore:
                break;
            }
        }
        if (how == Feed::ReadAndHandOver) {
            // What an earlier read left is overwritten by the buffer's next reads.
            std::fill(handed.begin(), handed.end(), uint8_t(0x5a));
            // Must follow the loop, when every item of this read is known. From here on the frames
            // are found by their offset item.at in handed, not by item.payload.
            reader.handOver(handed);
            for (const auto &[slot, item] : frames) {
                // The range is checked before the bytes are read, so a wrong offset gives a failed
                // comparison instead of a read past the buffer.
                out[slot] = item.at + item.size > handed.size()
                                ? "frame outside the buffer given away"
                                : "frame:" + std::to_string(item.type) + ":" +
                                      xoq_test::toHex(handed.data() + item.at, item.size);
            }
        }
    }
    return out;
}

} // namespace

TEST(StreamWire, FrameHeaderMatchesTheLayout)
{
    uint8_t hdr[XoqStreamWire::kFrameHdrSize];
    // 48 is 0x30, and the size is little-endian, hence 30000000 after the eight signature bytes.
    // Then come eight zero bytes, the type and sixteen zero bytes, 37 in all.
    XoqStreamWire::writeFrameHdr(hdr, 48, 0x11);
    EXPECT_EQ(xoq_test::toHex(hdr, sizeof hdr), "a09596a99e5cfbfa30000000"
                                                "0000000000000000"
                                                "11"
                                                "00000000000000000000000000000000");
    // Four different bytes show a wrong byte order, which a small size such as 48 could partly
    // hide.
    XoqStreamWire::writeFrameHdr(hdr, 0x01020304, 0x00);
    EXPECT_EQ(xoq_test::toHex(hdr, sizeof hdr),
              xoq_test::toHex(wire::frameHdr(0x01020304, 0).vec()));
    const auto read = XoqStreamWire::readFrameHdr(wire::frameHdr(0x0a0b0c0d, 0x12).vec().data());
    EXPECT_EQ(read.size, 0x0a0b0c0du);
    EXPECT_EQ(read.type, 0x12);
}

TEST(StreamWire, ChannelHeaderMatchesTheLayout)
{
    XoqChannelPacketHdr hdr;
    hdr.id = 'S';
    hdr.type = 0x11;
    hdr.seq_id = 0x0102030405060708ULL;
    hdr.size = 0xa1b2c3d4;
    uint8_t out[XoqStreamWire::kChHdrSize];
    hdr.writeTo(out);
    // The packet announces a size but carries no payload, so the expected bytes are the header
    // alone.
    const auto expected = wire::chPacket('S', 0x11, 0x0102030405060708ULL, {}, 0xa1b2c3d4).vec();
    EXPECT_EQ(xoq_test::toHex(out, sizeof out), xoq_test::toHex(expected));
    // Reads the fixture's bytes, not those written above, so the same mistake in writeTo() and
    // readFrom() cannot cancel out.
    const XoqChannelPacketHdr back = XoqChannelPacketHdr::readFrom(expected.data());
    EXPECT_EQ(back.id, 'S');
    EXPECT_EQ(back.type, 0x11);
    EXPECT_EQ(back.seq_id, 0x0102030405060708ULL);
    EXPECT_EQ(back.size, 0xa1b2c3d4u);
}

TEST(FrameReader, Table)
{
    struct Row {
        const char *name;
        Bytes input;
        std::vector<std::string> events;
    };
    const std::string f1 = "frame:0:0102030405060708";
    const std::string f2 = "frame:16:aabbcc";
    // The size limit lies between 65535, which waits for its payload, and 65536, which is refused
    // along with the good frame behind it. With a size one short, 7 for 8 bytes, the left-over 08
    // is skipped as noise. With one long, 9, the frame takes the a0 of the next signature; that
    // next frame is then lost as noise, and reading resumes at the third.
    const std::vector<Row> rows = {
        {"one frame", wire::frame(kP1), {f1}},
        {"HTTP answer and noise before the signature",
         Bytes().text("HTTP/1.1 200 OK\r\n\r\n").fill(5, 0xa0).raw(wire::frame(kP1).vec()),
         {f1}},
        {"several frames in one read",
         Bytes().raw(wire::frame(kP1).vec()).raw(wire::frame(kP2, 0x10).vec()),
         {f1, f2}},
        {"keep-alive answer then a frame in one read",
         Bytes().raw(wire::keepAliveAnswer().vec()).raw(wire::frame(kP1).vec()),
         {"alive", f1}},
        {"frame then keep-alive answer then frame",
         Bytes()
             .raw(wire::frame(kP1).vec())
             .raw(wire::keepAliveAnswer().vec())
             .raw(wire::frame(kP2, 0x10).vec()),
         {f1, "alive", f2}},
        {"empty frame of another type is a frame", wire::frameHdr(0, 0x00), {"frame:0:"}},
        {"size 65536 drops everything buffered",
         Bytes().raw(wire::frameHdr(65536, 0).vec()).raw(wire::frame(kP1).vec()),
         {"toobig:65536"}},
        {"size 2^32-1", wire::frameHdr(0xffffffffu, 0), {"toobig:4294967295"}},
        {"a frame before an oversized header in the same read stays whole",
         Bytes().raw(wire::frame(kP1).vec()).raw(wire::frameHdr(65536, 0).vec()).zeros(64),
         {f1, "toobig:65536"}},
        {"size 65535 waits for its payload", wire::frameHdr(65535, 0).zeros(1000), {}},
        {"size one short: frame cut, the rest skipped to the next signature",
         Bytes()
             .raw(wire::frameHdr(uint32_t(kP1.size() - 1), 0).vec())
             .raw(kP1)
             .raw(wire::frame(kP2, 0x10).vec()),
         {"frame:0:01020304050607", f2}},
        {"size one long: the frame swallows a byte of the next signature",
         Bytes()
             .raw(wire::frameHdr(uint32_t(kP1.size() + 1), 0).vec())
             .raw(kP1)
             .raw(wire::frame(kP2, 0x10).vec())
             .raw(wire::frame(kP1).vec()),
         {"frame:0:0102030405060708a0", f1}},
        {"wrong signature is noise",
         Bytes().raw({0xa0, 0x95, 0x96, 0xa9, 0x9e, 0x5c, 0xfb, 0xfb}).le32(3).zeros(25).raw(kP2),
         {}},
    };
    // Every row must give the same events however the bytes arrive.
    for (const Feed how : {Feed::Append, Feed::ReadIntoRoom, Feed::ReadAndHandOver}) {
        for (const Row &row : rows) {
            EXPECT_EQ(run({row.input.vec()}, true, how), row.events)
                << row.name << ", fed " << int(how);
        }
    }
}

TEST(FrameReader, EveryTruncationWaitsAndCompletes)
{
    const auto whole = wire::frame(kP1, 0x10).vec();
    // Stops before the full length, where the head alone would already give the frame. Cut 0 makes
    // the first chunk empty.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        const std::vector<uint8_t> head(whole.begin(), whole.begin() + std::ptrdiff_t(cut));
        const std::vector<uint8_t> tail(whole.begin() + std::ptrdiff_t(cut), whole.end());
        EXPECT_TRUE(run({head}).empty()) << "cut at " << cut;
        // A fresh reader gets both parts, so the head is fed again.
        EXPECT_EQ(run({head, tail}), std::vector<std::string>{"frame:16:0102030405060708"})
            << "cut at " << cut;
    }
}

TEST(FrameReader, SplitAtEveryByteGivesTheSameEvents)
{
    const auto stream = Bytes()
                            .text("HTTP/1.1 200 OK\r\n\r\n")
                            .raw(wire::frame(kP1).vec())
                            .raw(wire::keepAliveAnswer().vec())
                            .raw(wire::frame(kP2, 0x10).vec())
                            .vec();
    const auto expected = run({stream});
    // The expected events come from the reader itself, so their number is checked first: a frame,
    // a keep-alive and a frame. Otherwise a reader that reported nothing would agree with itself
    // at every split.
    ASSERT_EQ(expected.size(), 3u);
    for (const Feed how : {Feed::Append, Feed::ReadIntoRoom, Feed::ReadAndHandOver}) {
        SCOPED_TRACE(int(how));
        // Includes both ends, where one of the two chunks is empty.
        for (size_t cut = 0; cut <= stream.size(); ++cut) {
            const std::vector<uint8_t> a(stream.begin(), stream.begin() + std::ptrdiff_t(cut));
            const std::vector<uint8_t> b(stream.begin() + std::ptrdiff_t(cut), stream.end());
            EXPECT_EQ(run({a, b}, true, how), expected) << "split at " << cut;
        }
        // And one byte per read.
        std::vector<std::vector<uint8_t>> bytes;
        for (uint8_t c : stream) {
            bytes.push_back({c});
        }
        EXPECT_EQ(run(bytes, true, how), expected);
    }
}

TEST(FrameReader, NoiseWithoutSignatureIsNotHoarded)
{
    XoqStreamFrameReader reader;
    reader.start();
    const std::vector<uint8_t> noise(100000, 0x55);
    reader.append(noise.data(), noise.size());
    EXPECT_EQ(reader.next().event, Event::NeedMore);
    // At most seven bytes may stay, as many as could begin an eight-byte signature.
    EXPECT_LT(reader.buffered(), XoqStreamWire::kSignatureSize);
    // A signature cut by the read boundary is still found.
    const auto f = wire::frame(kP2).vec();
    // Three of the eight signature bytes, so the reader must keep them until the rest comes.
    reader.append(f.data(), 3);
    EXPECT_EQ(reader.next().event, Event::NeedMore);
    reader.append(f.data() + 3, f.size() - 3);
    const auto item = reader.next();
    ASSERT_EQ(item.event, Event::Frame);
    EXPECT_EQ(xoq_test::toHex(item.payload, item.size), "aabbcc");
}

TEST(FrameReader, BytesWhileIdleAreDropped)
{
    const auto f = wire::frame(kP1).vec();
    // Without start() a complete frame gives one "unexpected" and no frame event.
    EXPECT_EQ(run({f}, false), std::vector<std::string>{"unexpected"});
}
