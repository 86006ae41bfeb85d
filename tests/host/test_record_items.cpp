// The records' item lists: payloads written by hand decode into the named
// items (which pins the order and size of every item), what the encoder
// writes decodes to the same items, and a payload that is short by any
// number of bytes does not decode.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "package/record_items.h"

namespace {

// A payload assembled from pieces: texts keep their zero byte, numbers are
// given as their little-endian bytes.
struct Payload {
    std::vector<BYTE> bytes;
    Payload& Text(const char* s) {
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
        return *this;
    }
    Payload& Raw(std::initializer_list<BYTE> b) {
        bytes.insert(bytes.end(), b);
        return *this;
    }
    ScriptRecord Record(LONG type, DWORD keep = 0xFFFFFFFF) const {
        DWORD n = keep < bytes.size() ? keep : (DWORD)bytes.size();
        return ScriptRecord{type, n, bytes.data()};
    }
};

// Every item of a payload is needed: each shorter cut fails to decode.
void ExpectEveryCutFails(const Payload& p, LONG type) {
    RecordItems items;
    for (DWORD n = 0; n < p.bytes.size(); ++n) EXPECT_FALSE(DecodeRecord(p.Record(type, n), items)) << type << " " << n;
}

// The payload of the one record PutRecord wrote into b.
ScriptRecord Written(const ByteBuffer& b) {
    ScriptStream s = MakeScriptStream(b.data, b.size);
    ScriptRecord r{};
    EXPECT_EQ(NextRecord(s, r), STEP_RECORD);
    return r;
}

}  // namespace

TEST(RecordItems, ProductItemsSitWhereTheFormatPutsThem) {
    Payload p;
    p.Text("acme").Text("Acme Writer").Text("Tahoma,0x112233");
    p.Raw({0x0F, 0, 0, 1}).Raw({0x44, 0x33, 0x22, 0x11});
    p.Text(",0x445566").Raw({0, 0, 0, 2}).Raw({3});
    p.Text("HKLM,Software\\Acme,Path").Text("readme.txt").Text("acme.exe").Raw({0x21, 0x02});
    RecordItems items;
    ASSERT_TRUE(DecodeRecord(p.Record(RECORD_PRODUCT), items));
    const ProductItems& d = items.product;
    EXPECT_STREQ(d.keyName, "acme");
    EXPECT_STREQ(d.name, "Acme Writer");
    EXPECT_STREQ(d.textFont, "Tahoma,0x112233");
    EXPECT_EQ(d.colorA, 0x0100000Fu);
    EXPECT_EQ(d.colorB, 0x11223344u);
    EXPECT_STREQ(d.titleFont, ",0x445566");
    EXPECT_EQ(d.colorC, 0x02000000u);
    EXPECT_EQ(d.options, 3);
    EXPECT_STREQ(d.installPath, "HKLM,Software\\Acme,Path");
    EXPECT_STREQ(d.openAfter, "readme.txt");
    EXPECT_STREQ(d.runAfter, "acme.exe");
    EXPECT_EQ(d.flags, 0x21);
    EXPECT_EQ(d.moreFlags, 0x02);
    ExpectEveryCutFails(p, RECORD_PRODUCT);
}

TEST(RecordItems, SmallerRecordsSitWhereTheFormatPutsThem) {
    RecordItems items;
    Payload message;
    message.Raw({0x09, 0x00, 0x70, 29}).Text("text");
    ASSERT_TRUE(DecodeRecord(message.Record(RECORD_MESSAGE), items));
    EXPECT_EQ(items.message.language, 9);
    EXPECT_EQ(items.message.table, 0x70);
    EXPECT_EQ(items.message.number, 29);
    EXPECT_STREQ(items.message.text, "text");
    ExpectEveryCutFails(message, RECORD_MESSAGE);

    Payload languages;
    languages.Raw({1, 0x09, 0x00, 0x07, 0x01});
    ASSERT_TRUE(DecodeRecord(languages.Record(RECORD_LANGUAGES), items));
    EXPECT_EQ(items.languages.autoSelect, 1);
    ASSERT_EQ(items.languages.ids.count, 2u);
    EXPECT_EQ(WordAt(items.languages.ids, 0), 9);
    EXPECT_EQ(WordAt(items.languages.ids, 1), 0x107);

    Payload image;
    image.Raw({2, 0, 0, 0, 'B', 'M'}).Text("right,3,4");
    ASSERT_TRUE(DecodeRecord(image.Record(RECORD_IMAGE), items));
    EXPECT_EQ(items.image.bitmap.size, 2u);
    EXPECT_EQ(items.image.bitmap.data, image.bytes.data() + 4);
    EXPECT_STREQ(items.image.placement, "right,3,4");
    ExpectEveryCutFails(image, RECORD_IMAGE);

    Payload component;
    component.Text("Docs").Raw({2, 0, 0, 0}).Text("a=1").Text("b=22");
    ASSERT_TRUE(DecodeRecord(component.Record(RECORD_COMPONENT), items));
    EXPECT_STREQ(items.component.name, "Docs");
    ASSERT_EQ(items.component.conditions.count, 2u);
    EXPECT_STREQ(items.component.conditions.first, "a=1");
    EXPECT_STREQ(NextText(items.component.conditions.first), "b=22");
    EXPECT_EQ(items.component.conditions.bytes, 9u);
    ExpectEveryCutFails(component, RECORD_COMPONENT);

    Payload requirements;
    requirements.Text("5.0").Text("8.1").Text("6.0").Text("").Text("2.0").Raw({1});
    ASSERT_TRUE(DecodeRecord(requirements.Record(RECORD_REQUIREMENTS), items));
    const char* got[] = {items.requirements.windows, items.requirements.directX, items.requirements.ie,
                         items.requirements.access, items.requirements.dotNet};
    const char* want[] = {"5.0", "8.1", "6.0", "", "2.0"};
    for (int i = 0; i < 5; ++i) EXPECT_STREQ(got[i], want[i]) << i;
    EXPECT_EQ(items.requirements.admin, 1);
    ExpectEveryCutFails(requirements, RECORD_REQUIREMENTS);
}

// Every list read back from what its encoder wrote.
TEST(RecordItems, WhatIsPutDecodesToTheSameItems) {
    RecordItems out;
    ByteBuffer b = MakeByteBuffer();
    auto roundTrip = [&](LONG type, auto items) {
        ReleaseByteBuffer(b);
        PutRecord(b, type, items);
        ScriptRecord r = Written(b);
        EXPECT_EQ(r.type, type);
        EXPECT_TRUE(DecodeRecord(r, out)) << type;
        return r;
    };

    roundTrip(RECORD_VARIABLE, VariableItems{.name = "%A%", .value = "b"});
    EXPECT_STREQ(out.variable.name, "%A%");
    EXPECT_STREQ(out.variable.value, "b");

    BYTE shown[SCRIPT_PAGE_COUNT] = {1, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1};
    roundTrip(RECORD_PAGES, PagesItems{.pages = {shown}});
    EXPECT_EQ(memcmp(out.pages.pages.shown, shown, SCRIPT_PAGE_COUNT), 0);

    for (LONG type : {RECORD_LICENSE, RECORD_README, RECORD_SHORTCUT, RECORD_REGISTRY, RECORD_INI, RECORD_RUN,
                      RECORD_REGISTRATION, RECORD_ASSOCIATION, RECORD_TEXT_ITEM, RECORD_OBSOLETE}) {
        roundTrip(type, LineItems{.text = "x,\"y,z\""});
        EXPECT_STREQ(out.line.text, "x,\"y,z\"") << type;
    }

    roundTrip(RECORD_MESSAGE, MessageItems{.language = 97, .table = 0x80, .number = 255, .text = "Next >"});
    EXPECT_EQ(out.message.language, 97);
    EXPECT_EQ(out.message.table, 0x80);
    EXPECT_EQ(out.message.number, 255);
    EXPECT_STREQ(out.message.text, "Next >");

    BYTE ids[] = {9, 0, 7, 0, 0x34, 0x12};
    ScriptRecord r = roundTrip(RECORD_LANGUAGES, LanguagesItems{.autoSelect = 1, .ids = {3, ids}});
    EXPECT_EQ(r.length, 7u);
    EXPECT_EQ(out.languages.ids.count, 3u);
    EXPECT_EQ(WordAt(out.languages.ids, 2), 0x1234);

    roundTrip(RECORD_GRADIENT, GradientItems{.from = 0x102030, .to = 0xA0B0C0});
    EXPECT_EQ(out.gradient.from, 0x102030u);
    EXPECT_EQ(out.gradient.to, 0xA0B0C0u);
    roundTrip(RECORD_ACCENT, AccentItems{.colour = 0x123456});
    EXPECT_EQ(out.accent.colour, 0x123456u);

    ProductItems product{"k", "n", "f,0x1", 1, 2, "t,0x2", 3, 4, "HKCU,a,b", "o", "r", 5, 6};
    r = roundTrip(RECORD_PRODUCT, product);
    EXPECT_EQ(r.length, 2u + 2 + 6 + 4 + 4 + 6 + 4 + 1 + 9 + 2 + 2 + 1 + 1);
    EXPECT_STREQ(out.product.runAfter, "r");
    EXPECT_EQ(out.product.colorC, 3u);
    EXPECT_EQ(out.product.moreFlags, 6);

    BYTE bmp[] = {'B', 'M', 0, 1};
    roundTrip(RECORD_IMAGE, ImageItems{.bitmap = {4, bmp}, .placement = "left"});
    EXPECT_EQ(out.image.bitmap.size, 4u);
    EXPECT_EQ(memcmp(out.image.bitmap.data, bmp, 4), 0);
    EXPECT_STREQ(out.image.placement, "left");

    const char run[] = "a=1\0b=2";
    roundTrip(RECORD_COMPONENT, ComponentItems{.name = "Docs", .conditions = {2, run, sizeof run}});
    EXPECT_EQ(out.component.conditions.count, 2u);
    EXPECT_STREQ(NextText(out.component.conditions.first), "b=2");

    r = roundTrip(RECORD_SCOPE, ScopeItems{.flags = SCOPE_CURRENT_USER});
    EXPECT_EQ(r.type, 21);
    EXPECT_EQ(r.length, 1u);
    EXPECT_EQ(r.payload[0], 1);
    EXPECT_EQ(out.scope.flags, SCOPE_CURRENT_USER);
    ReleaseByteBuffer(b);
}

// SCOPE is one flags byte; an empty payload does not decode.
TEST(RecordItems, ScopeIsOneByte) {
    Payload scope;
    scope.Raw({1});
    RecordItems items;
    ASSERT_TRUE(DecodeRecord(scope.Record(RECORD_SCOPE), items));
    EXPECT_EQ(items.scope.flags, 1);
    ExpectEveryCutFails(scope, RECORD_SCOPE);
}

// Records of types this program does not know carry no items to check.
TEST(RecordItems, UnknownTypesDecodeWithoutItems) {
    const BYTE junk[] = {1, 2, 3};
    RecordItems items;
    for (LONG type : {0, 22, 42, -2}) EXPECT_TRUE(DecodeRecord(ScriptRecord{type, 3, junk}, items)) << type;
}
