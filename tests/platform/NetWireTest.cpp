/*
 * Encodes messages, or builds their bytes by hand, and checks that parsing, decoding and relaying
 * agree on what is acceptable. Bytes go through wire::Parse for the outer shape, then a
 * wire::Reader takes the fields after the type in order, and Done() tells whether they were all
 * good and none was left over. DecodeClientMessage turns a client's bytes into a typed payload or
 * a reason, while ReadSyncInPlace and WriteSynced are a shorter path for motion, held to the same
 * results. The last test calls a component's bound method by name, with MessageInfoScope supplying
 * the sender.
 */
#include <gtest/gtest.h>

#include "platform/engine/Component.h"
#include "platform/net/Wire.h"
#include "support/TestWorld.h"

using namespace tolvan;
using tolvan::testing::TestWorld;

TEST(NetWire, EveryArgumentTypeSurvivesTheTripWithItsType) {
    // The empty arrays, strings and bytes matter most: with no element to judge by, their type
    // survives only if it is sent along with the value.
    std::vector<Value> args = {true, 7, -3, 2.5f, std::string("Tokyo1"), Bytes{0, 255, 3},
                               std::vector<int>{1, -2}, std::vector<float>{0.5f}, std::vector<std::string>{"a", ""},
                               std::vector<int>{}, std::vector<float>{}, std::vector<std::string>{}, Bytes{}};
    auto parsed = wire::Parse(wire::Encode(wire::Json::array({wire::kRpc, wire::EncodeArgs(args)})));
    ASSERT_TRUE(parsed);
    wire::Reader r(*parsed);
    std::vector<Value> back = r.Args();
    // Done() comes before the comparison so that a failed read reports its reason instead of a
    // bare mismatch.
    ASSERT_TRUE(r.Done()) << r.reason();
    EXPECT_EQ(back, args);
}

TEST(NetWire, MalformedPacketsAreRefusedBeforeParsing) {
    // In MessagePack 0x91 opens an array of one item, so this is 2000 arrays inside one another
    // around a single 0. A parser that recurses per level would spend stack on each.
    std::vector<uint8_t> deep(2000, 0x91);
    deep.push_back(0x00);
    std::vector<uint8_t> hugeArray = {0xdd, 0xff, 0xff, 0xff, 0xff, 0x01};  // claims 4 billion items
    std::vector<uint8_t> trailing = wire::Encode(wire::Json::array({1}));
    trailing.push_back(0x00);
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // 0xc1 is the one lead byte MessagePack leaves unassigned. In the last case 0xd9 0x40
    // announces a 64-byte string, but a single byte follows.
    for (const Case& c : {Case{"empty", {}}, Case{"deep", deep}, Case{"huge array", hugeArray},
                          Case{"trailing bytes", trailing}, Case{"not an array", wire::Encode(wire::Json(5))},
                          Case{"no type", wire::Encode(wire::Json::array({"x"}))}, Case{"reserved byte", {0xc1}},
                          Case{"string past the end", {0x91, 0xd9, 0x40, 0x41}}})
        EXPECT_FALSE(wire::Parse(c.bytes)) << c.what;
}

TEST(NetWire, TheClientMessageDecoderRefusesWhatWouldBeMisread) {
    using wire::Json;
    auto pos = Json::array({0.f, 0.f, 0.f});
    auto rot = Json::array({0.f, 0.f, 0.f, 1.f});
    struct Case {
        const char* what;
        Json message;
        const char* reason;
    };
    // 4294967300 is 2^32 + 4, so narrowing it to 32 bits would leave 4 and pass for another type.
    // 1e300 and -1e39 are finite doubles beyond the float limit of about 3.4e38, so a plain cast
    // could not keep them.
    const Case cases[] = {
        {"a type that truncates to create-room", Json::array({4294967300ULL, "R", 4, true, true}), "well-formed"},
        {"a negative type", Json::array({-4, "R", 4, true, true}), "well-formed"},
        {"an unknown type", Json::array({99}), "unknown message type 99"},
        {"a view listed twice", Json::array({wire::kInstantiate, "Car", pos, rot, {1001, 1002, 1001}}), "twice"},
        {"no views", Json::array({wire::kInstantiate, "Car", pos, rot, Json::array()}), "without views"},
        {"a position past float range", Json::array({wire::kInstantiate, "Car", {0.f, 1e300, 0.f}, rot, {1001}}),
         "float"},
        {"a float argument past float range", Json::array({wire::kRpc, 1, "M", 0, Json::array({-1e39})}), "float"},
        {"a float array element past float range",
         Json::array({wire::kRpc, 1, "M", 0, Json::array({Json::array({int(ValueType::FloatArray), {1.5, 1e300}})})}),
         "float array"},
        {"a view id past every actor's", Json::array({wire::kSync, 2147483647, Json::binary({})}), "range"},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_FALSE(wire::DecodeClientMessage(wire::Encode(c.message), reason)) << c.what;
        // Matching part of the reason keeps a case from passing because the message was refused
        // for some other cause.
        EXPECT_NE(reason.find(c.reason), std::string::npos) << c.what << ": " << reason;
    }
    std::string reason;
    // The same shape as the repeated-view case but with distinct ids, which shows that the repeat
    // is what gets refused. The ids must also keep their order.
    auto ok = wire::DecodeClientMessage(
        wire::Encode(Json::array({wire::kInstantiate, "Car", pos, rot, {1001, 1002}})), reason);
    ASSERT_TRUE(ok) << reason;
    EXPECT_EQ(std::get<wire::msg::Instantiate>(ok->payload).views, (std::vector<int>{1001, 1002}));
}

// The room server reads motion where it lies; whatever it takes so, the full decoder takes
// alike, and whatever the full decoder refuses, it leaves alone.
TEST(NetWire, MotionReadInPlaceAgreesWithTheFullDecoder) {
    using wire::Json;
    // Writes 0xc5, the length high byte first, then n filler bytes; 40 becomes 0xc5 0x00 0x28. The
    // encoder picks the one-byte length form for so short a stream, so this valid spelling has to
    // be built by hand.
    auto bin16 = [](std::vector<uint8_t> head, size_t n) {  // a short stream in the two-byte length form
        head.insert(head.end(), {0xc5, uint8_t(n >> 8), uint8_t(n)});
        head.resize(head.size() + n, 9);
        return head;
    };
    std::vector<uint8_t> trailing = wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(40, 1))}));
    trailing.push_back(0);
    std::vector<uint8_t> cut = wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(40, 1))}));
    cut.pop_back();
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool inPlace;
    };
    // The flag says whether the in-place reader should accept the bytes. In the hand-built head,
    // 0x93 opens an array of three and 0xcd 0x03 0xe9 is the 16-bit number 1001. The literal 1025
    // has to stay above kMaxSyncBytes for its case to mean what its label says.
    const Case cases[] = {
        {"a car's motion", wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(40, 1))})), true},
        {"a scene view's, empty", wire::Encode(Json::array({wire::kSync, 1, Json::binary({})})), true},
        {"the highest view", wire::Encode(Json::array({wire::kSync, wire::kMaxViewId, Json::binary(Bytes(3, 1))})), true},
        {"the largest stream", wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(wire::kMaxSyncBytes, 2))})),
         true},
        {"a stream in the long length form", bin16({0x93, wire::kSync, 0xcd, 0x03, 0xe9}, 40), true},
        {"a stream past the bound", wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(1025, 2))})), false},
        {"view 0", wire::Encode(Json::array({wire::kSync, 0, Json::binary({})})), false},
        {"a view past every actor's", wire::Encode(Json::array({wire::kSync, 2147483647, Json::binary({})})), false},
        {"a negative view", wire::Encode(Json::array({wire::kSync, -5, Json::binary({})})), false},
        {"a string for bytes", wire::Encode(Json::array({wire::kSync, 1001, "pose"})), false},
        {"bytes with a subtype", wire::Encode(Json::array({wire::kSync, 1001, Json::binary(Bytes(4, 1), 3)})), false},
        {"an extra field", wire::Encode(Json::array({wire::kSync, 1001, Json::binary({}), 1})), false},
        {"a byte after the message", trailing, false},
        {"cut short", cut, false},
        {"another type", wire::Encode(Json::array({wire::kDestroy, 1001})), false},
    };
    for (const Case& c : cases) {
        auto inPlace = wire::ReadSyncInPlace(c.bytes);
        EXPECT_EQ(inPlace.has_value(), c.inPlace) << c.what;
        // The full decoder is consulted just for accepted bytes: if it refused any of them, the
        // short path would be letting through more than it may.
        if (!inPlace) continue;
        std::string reason;
        auto full = wire::DecodeClientMessage(c.bytes, reason);
        ASSERT_TRUE(full) << c.what << ": " << reason;
        EXPECT_EQ(std::get<wire::msg::Sync>(full->payload).view, inPlace->view) << c.what;
        // Relayed as it came, the stream reads back as the bytes the decoder saw.
        std::vector<uint8_t> out(wire::kSyncedHeaderBytes + inPlace->stream.size());
        // The buffer is sized for the longest header; WriteSynced returns the length it really
        // used, and the resize drops the rest. The stream passed on still carries its own
        // MessagePack length prefix.
        out.resize(wire::WriteSynced(out.data(), 2, 100, inPlace->view, inPlace->stream));
        auto relayed = wire::Parse(out);
        ASSERT_TRUE(relayed) << c.what;
        // The stream is the fifth field of the relayed message (type, actor, time, view, stream)
        // and the third of the client's (type, view, stream).
        EXPECT_EQ((*relayed)[4], full->raw[2]) << c.what;
    }
}

TEST(NetWire, TheRelayedStreamIsWhatTheEncoderWouldWrite) {
    using wire::Json;
    struct Case {
        int actor;
        int64_t time;
        int view;
        size_t bytes;
    };
    // The values cross MessagePack's size steps, since the encoder uses the shortest form: actor 3
    // fits one byte, 200 needs a prefix, 70'000 takes 32 bits and 2^40 takes 64. Likewise 40
    // stream bytes use a one-byte length and 300 a two-byte one.
    for (const Case& c : {Case{1, 0, 1, 0}, Case{3, 12'345, 3001, 40}, Case{200, 70'000, 200'999, 300},
                          Case{wire::kMaxActor, int64_t{1} << 40, wire::kMaxViewId, wire::kMaxSyncBytes}}) {
        Bytes stream(c.bytes);
        for (size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<uint8_t>(i * 7);
        std::vector<uint8_t> field = wire::Encode(Json::binary(stream));
        std::vector<uint8_t> out(wire::kSyncedHeaderBytes + field.size());
        out.resize(wire::WriteSynced(out.data(), c.actor, c.time, c.view, field));
        EXPECT_EQ(out, wire::Encode(Json::array({wire::kSynced, c.actor, c.time, c.view, Json::binary(stream)})))
            << "actor " << c.actor << ", view " << c.view;
    }
}

TEST(NetWire, TheReaderChecksTypesRangesAndCount) {
    auto message = wire::Json::array({wire::kCreateRoom, "R", 300, true, true});
    wire::Reader r(message);
    r.String(wire::kMaxNameLength);
    // The name reads well, so the failure comes from 300 lying above kMaxPlayersLimit.
    r.Int(0, wire::kMaxPlayersLimit);
    EXPECT_FALSE(r.ok());
    wire::Json withExtra = wire::Json::array();
    withExtra.push_back(wire::kJoinLobby);
    withExtra.push_back(1);
    wire::Reader extra(withExtra);
    // No read has failed here; the unread 1 alone makes Done() false. Below it is the reverse:
    // nothing is left over, but a read ran past the end.
    EXPECT_FALSE(extra.Done());
    wire::Json shortOne = wire::Json::array();
    shortOne.push_back(wire::kJoinRoom);
    wire::Reader missing(shortOne);
    missing.String(wire::kMaxNameLength);
    EXPECT_FALSE(missing.Done());
}

namespace {
class Chat : public Component {
public:
    std::string line;
    // Starts at -1 so that a call without a sender, which stores 0, can be told from no call at
    // all.
    int sender = -1;
    void Receive(std::string text, const MessageInfo& info) {
        line = std::move(text);
        sender = info.senderActor;
    }
    static void BindMethods(MethodTable<Chat>& t) { t.Bind("Chat", &Chat::Receive); }
};
}  // namespace

TEST(NetWire, AHandlerTakingMessageInfoIsMatchedByItsOtherParameters) {
    TestWorld world;
    auto& chat = world.Spawn<Chat>("Chat");
    Value text = std::string("hi");
    // One value is passed for a two-parameter handler: the MessageInfo is filled in by the call
    // and does not count as an argument.
    EXPECT_EQ(chat.CallMethod("Chat", std::span<const Value>(&text, 1)), CallStatus::Called);
    EXPECT_EQ(chat.sender, 0) << "outside a remote call there is no sender";
    MessageInfo info{3, "Ann", false, 1.5};
    {
        // The info applies while the scope object lives, so the call has to happen inside this
        // block.
        MessageInfoScope scope(info);
        EXPECT_EQ(chat.CallMethod("Chat", std::span<const Value>(&text, 1)), CallStatus::Called);
    }
    EXPECT_EQ(chat.sender, 3);
    // An int where the handler wants a string must be reported, not converted.
    Value wrong = 4;
    EXPECT_EQ(chat.CallMethod("Chat", std::span<const Value>(&wrong, 1)), CallStatus::WrongArguments);
}
