#include "engine/platform/json_read.h"

#include <gtest/gtest.h>

#include <functional>

using eng::Json;
using eng::JsonObjectReader;
using eng::parseJson;

TEST(JsonParse, KeepsKeyOrderAndWritesCompactly) {
  auto doc = parseJson(R"( { "save_version" : 3, "gold": 5000000000, "diamond":10, "owned_ball":"1|0" } )");
  ASSERT_TRUE(doc) << doc.error;
  EXPECT_EQ(eng::dumpJson(*doc), R"({"save_version":3,"gold":5000000000,"diamond":10,"owned_ball":"1|0"})");
  Json j = Json::object();
  j["z"] = 1;
  j["a"] = true;
  j["m"] = int64_t(-5'000'000'000);
  EXPECT_EQ(eng::dumpJson(j), R"({"z":1,"a":true,"m":-5000000000})");
}

TEST(JsonParse, BadTextIsAnErrorWithAReason) {
  struct Case {
    std::string_view text;
    std::string_view reason;
  };
  const Case cases[] = {
      {"", "unexpected end of input"},
      {"{\"a\":1,}", "syntax error"},
      {"{\"a\":1} x", "syntax error"},
      {"// comment\n{}", "syntax error"},
      {"{\"a\":\"\xC0\xAF\"}", "UTF-8"},
      {"[1, 2", "unexpected end of input"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text));
    auto r = parseJson(c.text);
    EXPECT_FALSE(r);
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_EQ(r.error.find("[json.exception"), std::string::npos) << r.error;
  }
}

TEST(JsonParse, DeepNestingIsRefusedBeforeParsing) {
  std::string deep(100000, '[');
  auto r = parseJson(deep);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "nested deeper than 128 levels");
  std::string ok = std::string(128, '[') + std::string(128, ']');
  EXPECT_TRUE(parseJson(ok));
  // Brackets inside strings do not count.
  EXPECT_TRUE(parseJson("\"" + std::string(1000, '[') + "\""));
  EXPECT_TRUE(parseJson("[\"\\\"[[[\"]", 1));
}

TEST(JsonRead, IntegersKnowTheirWidth) {
  auto doc = *parseJson(R"([2147483647, 2147483648, -2147483648, -2147483649, 9223372036854775807,
                           18446744073709551615, 1.0, "5"])");
  auto i32 = [&](int i) { return eng::jsonAs<int32_t>(doc[i]); };
  auto i64 = [&](int i) { return eng::jsonAs<int64_t>(doc[i]); };
  EXPECT_EQ(i32(0).value, 2147483647);
  EXPECT_EQ(i32(1).error, "expected a 32-bit integer, found 2147483648");
  EXPECT_EQ(i64(1).value, 2147483648LL);
  EXPECT_EQ(i32(2).value, -2147483647 - 1);
  EXPECT_FALSE(i32(3));
  EXPECT_EQ(i64(3).value, -2147483649LL);
  EXPECT_EQ(i64(4).value, 9223372036854775807LL);
  EXPECT_EQ(i64(5).error, "expected a 64-bit integer, found 18446744073709551615");
  EXPECT_EQ(i32(6).error, "expected an integer, found a fraction 1.0");
  EXPECT_EQ(i64(7).error, "expected an integer, found a string");
  EXPECT_TRUE(eng::jsonIsInt32(doc[0]));
  EXPECT_FALSE(eng::jsonIsInt32(doc[1]));
  EXPECT_EQ(eng::jsonAs<double>(doc[6]).value, 1.0);
  EXPECT_EQ(eng::jsonAs<float>(doc[0]).value, 2147483647.f);
  EXPECT_FALSE(eng::jsonAs<float>(*parseJson("1e300")));
}

TEST(JsonRead, ObjectReaderGivesDefaultsForMissingKeysAndErrorsForWrongTypes) {
  auto doc = *parseJson(R"({"diamond":12,"gold":5000000000,"sound":false,"uuid":"abc","RATE":"25","n":7,
                            "PACKAGE":[{}],"sub":{"x":1}})");
  JsonObjectReader r(doc, "player file");
  EXPECT_EQ(r.get<int32_t>("diamond", 0), 12);
  EXPECT_EQ(r.get<int64_t>("gold", 5000), 5000000000LL);
  EXPECT_EQ(r.get<bool>("sound", true), false);
  EXPECT_EQ(r.get<std::string>("uuid", ""), "abc");
  EXPECT_EQ(r.get<int32_t>("item_sizeup", 2), 2);
  EXPECT_EQ(r.text("RATE", ""), "25");
  EXPECT_EQ(r.text("n", ""), "7");
  ASSERT_NE(r.array("PACKAGE"), nullptr);
  EXPECT_EQ(r.array("none"), nullptr);
  ASSERT_NE(r.object("sub"), nullptr);
  EXPECT_EQ(r.require<int32_t>("diamond"), 12);
  EXPECT_TRUE(r.ok()) << r.error();

  EXPECT_EQ(r.get<int32_t>("gold", -1), -1);
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.get<bool>("uuid", true), true);
  EXPECT_EQ(r.error(), "player file: 'gold': expected a 32-bit integer, found 5000000000") << "the first error stays";
}

TEST(JsonRead, ObjectReaderErrorsTable) {
  auto doc = *parseJson(R"({"s":"x","a":[1],"b":true,"o":{}})");
  struct Case {
    const char* name;
    std::function<void(JsonObjectReader&)> read;
    std::string error;
  };
  const Case cases[] = {
      {"missing required", [](auto& r) { r.template require<int32_t>("nope"); }, "'nope': missing"},
      {"string as bool", [](auto& r) { r.template get<bool>("s", false); }, "'s': expected true or false, found a string"},
      {"array as object", [](auto& r) { r.object("a"); }, "'a': expected an object, found an array"},
      {"object as array", [](auto& r) { r.array("o"); }, "'o': expected an array, found an object"},
      {"bool as text", [](auto& r) { r.text("b", ""); }, "'b': expected a string or a number, found a boolean"},
      {"array as string", [](auto& r) { r.template get<std::string>("a", ""); }, "'a': expected a string, found an array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    JsonObjectReader r(doc);
    c.read(r);
    EXPECT_EQ(r.error(), c.error);
  }
  const Json list = *parseJson("[1]");
  JsonObjectReader notObject(list, "catalogue");
  EXPECT_EQ(notObject.error(), "catalogue: expected an object, found an array");
  EXPECT_EQ(notObject.get<int32_t>("x", 4), 4);
}
