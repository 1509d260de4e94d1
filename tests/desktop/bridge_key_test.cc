/*
 * Checks the bridge-key and door helpers: Z85 encoding of byte groups, making a fresh 20-character
 * key, comparing a candidate key with the real one, percent-encoding text, and reading the door
 * port from the environment's text.
 */
#include "desktop/doors/bridge_key.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "desktop/doors/headless_door.h"

namespace tr {
namespace {

// Every character a made key may contain; find_first_not_of against it proves the key uses no
// other character.
constexpr std::string_view kAlphabet =
    "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ.-:+=^!/*?&<>()[]{}@%$#";

TEST(Z85, EncodesGroupsOfFourBytes) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::string text;
  };
  const Case cases[] = {
      {{0x86, 0x4F, 0xD2, 0x6F, 0xB5, 0x59, 0xF7, 0x5B}, "HelloWorld"},  // the standard's own vector
      {{0x00, 0x00, 0x00, 0x00}, "00000"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, "%nSc0"},
      {{}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(z85_encode(c.bytes), c.text);
}

TEST(BridgeKey, IsTwentyZ85CharactersAndNewEachTime) {
  auto a = make_bridge_key();
  auto b = make_bridge_key();
  ASSERT_TRUE(a && b);
  // Twenty Z85 characters carry 16 bytes, since each group of 4 bytes becomes 5 characters: 4
  // groups times 5 gives 20.
  EXPECT_EQ(a->size(), 20u);
  EXPECT_EQ(a->find_first_not_of(kAlphabet), std::string::npos) << *a;
  EXPECT_NE(*a, *b);
}

TEST(BridgeKey, MatchesOnlyTheWholeKey) {
  const std::string key = "HelloWorldHelloWorld";
  EXPECT_TRUE(bridge_key_matches(key, key));
  // Each candidate is empty, one character short, one character long, or differs from the key only
  // in the case of its first or last letter.
  for (std::string_view other : {"", "HelloWorldHelloWorl", "HelloWorldHelloWorld!", "helloWorldHelloWorld",
                                 "HelloWorldHelloWorlD"}) {
    EXPECT_FALSE(bridge_key_matches(other, key)) << other;
  }
}

TEST(HeadlessDoor, PercentEncodesAllButUnreservedBytes) {
  EXPECT_EQ(percent_encode("aZ09-._~"), "aZ09-._~");
  EXPECT_EQ(percent_encode("#%/?&=+:^ "), "%23%25%2F%3F%26%3D%2B%3A%5E%20");
}

TEST(HeadlessDoor, PortFromEnvironment) {
  // A missing or empty value gives 0 rather than an error, while each bad text below is refused
  // with that text quoted.
  EXPECT_EQ(door_port_from_env(nullptr), 0);
  EXPECT_EQ(door_port_from_env(""), 0);
  EXPECT_EQ(door_port_from_env("8123"), 8123);
  EXPECT_EQ(door_port_from_env("65535"), 65535);
  for (const char* bad : {"0", "65536", "80x", " 80", "-1", "port"}) {
    auto port = door_port_from_env(bad);
    ASSERT_FALSE(port) << bad;
    EXPECT_EQ(port.error(),
              std::string("TALLYROOST_PORT must be a port number from 1 to 65535, not \"") + bad + "\"");
  }
}

}  // namespace
}  // namespace tr
