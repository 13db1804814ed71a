// The terminal's decoder and the test kit type a character as the same key
// word: both read keys.h, and a slip in either shows here for every byte.
#include <gtest/gtest.h>

#include <vector>

#include "screen/term_input.h"
#include "testkit/testkit.h"

using namespace velm;

namespace {

TEST(KeyWordsShared, DecoderAndKitAgreeOnEveryPrintableByte) {
    for (int b = 0x20; b <= 0x7E; ++b) {
        TermInput in;
        std::vector<InputItem> out;
        uint8_t byte = static_cast<uint8_t>(b);
        term_input_feed(in, &byte, 1, 0, out);
        ASSERT_EQ(out.size(), 1u) << "byte " << b;
        EXPECT_EQ(out[0].kind, INPUT_KEY) << "byte " << b;
        EXPECT_EQ(out[0].key, key_char(static_cast<char>(b))) << "byte " << b;
        EXPECT_EQ(char_of(out[0].key), byte) << "byte " << b;
    }
}

}  // namespace
