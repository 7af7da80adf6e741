/*
 * Runs the check with a report path and reads the SVG back through expat, so the assertions rest
 * on what an XML parser sees and not on the raw text. parse_svg hands one parse_state to the three
 * callbacks, which file rects and texts under the class of the innermost open g element. The tests
 * then compare those groups with the LEDs that the simulated frame was told to spoil. The escaping
 * done by xml_text is tested directly, without a frame.
 */
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "check/check.h"
#include "check/svg_writer.h"
#include "sim/presets.h"
#include "tests/check/check_fixture.h"

namespace {

using namespace checktest;
using testing::UnorderedElementsAreArray;

// What the report's XML holds, read by an XML parser: the root, and per group class the
// markers (rects) and the texts inside it.
struct svg_contents {
    bool well_formed = false;
    std::string root;
    std::map<std::string, int> rects;
    std::map<std::string, std::vector<std::string>> texts;
    std::vector<std::string> all_texts;
};

// The groups form a stack with one entry per open g element, its last entry being the innermost.
// The contents belong to parse_svg and must outlive the parse.
struct parse_state {
    svg_contents* contents;
    std::vector<std::string> groups;
    std::string text;
    bool in_text = false;
};

void on_start(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& state = *static_cast<parse_state*>(data);
    const std::string element = name;
    if (state.contents->root.empty())
        state.contents->root = element;
    std::string cls;
    // Expat passes names and values alternately and ends the array with a null, hence the step of
    // two.
    for (int i = 0; attributes[i]; i += 2)
        if (std::string(attributes[i]) == "class")
            cls = attributes[i + 1];
    // A g without a class pushes an empty string, because on_end pops once for every closing g.
    if (element == "g")
        state.groups.push_back(cls);
    if (element == "rect" && !state.groups.empty())
        ++state.contents->rects[state.groups.back()];
    if (element == "text") {
        state.in_text = true;
        state.text.clear();
    }
}

void on_end(void* data, const XML_Char* name)
{
    auto& state = *static_cast<parse_state*>(data);
    const std::string element = name;
    if (element == "g")
        state.groups.pop_back();
    if (element == "text") {
        state.in_text = false;
        // Texts outside any group are kept here only, so a search over the whole document still
        // finds them.
        state.contents->all_texts.push_back(state.text);
        if (!state.groups.empty())
            state.contents->texts[state.groups.back()].push_back(state.text);
    }
}

void on_characters(void* data, const XML_Char* text, int length)
{
    auto& state = *static_cast<parse_state*>(data);
    // Expat may deliver one text in several pieces, none of them null-terminated, so each is
    // appended by its length.
    if (state.in_text)
        state.text.append(text, static_cast<std::size_t>(length));
}

svg_contents parse_svg(const std::string& document)
{
    svg_contents contents;
    parse_state state{&contents, {}, {}, false};
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_characters);
    // The final 1 marks the document as complete, which makes an empty document or an unclosed
    // element an error. After an error the contents still hold what was read before it, so callers
    // look at well_formed first.
    contents.well_formed =
        XML_Parse(parser, document.data(), static_cast<int>(document.size()), 1) == XML_STATUS_OK;
    XML_ParserFree(parser);
    return contents;
}

std::string read_file(const std::string& name)
{
    std::ifstream file(name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

std::vector<std::string> texts_of(const std::vector<std::uint32_t>& numbers)
{
    std::vector<std::string> texts;
    for (const auto n : numbers)
        texts.push_back(std::to_string(n));
    return texts;
}

TEST_F(check_test, the_report_draws_every_led_and_numbers_the_bad_ones)
{
    auto d = sim::demo_frame();
    // Indexes count from 0 and printed numbers from 1, so this sender is expected as 13 below.
    d.flickering_senders = {12};
    d.flicker_period = 3;
    source.get().add(d);
    const auto svg_file = file("report.svg");
    const auto result = run({"--report", svg_file, "--seconds", "0.3"});
    EXPECT_EQ(result.status, velmora::orvisto::check::status_ng) << result.err;

    const svg_contents svg = parse_svg(read_file(svg_file));
    ASSERT_TRUE(svg.well_formed);
    EXPECT_EQ(svg.root, "svg");
    const int leds = static_cast<int>(d.x_count + d.y_count);
    EXPECT_EQ(svg.rects.at("senders"), leds) << "one marker per LED on the sender edges";
    EXPECT_EQ(svg.rects.at("receivers"), leds);
    EXPECT_GT(svg.rects.at("levels"), leds) << "a cell per line";

    // The flag picks the axis: false for Y, true for X. Both axes share one group in the drawing,
    // so their numbers are joined and compared without regard to order.
    auto senders = texts_of(numbers_on(d.dead_senders, d, false));
    for (const auto& n : texts_of(numbers_on(d.dead_senders, d, true)))
        senders.push_back(n);
    senders.push_back("13");  // the flickering one
    EXPECT_THAT(svg.texts.at("senders"), UnorderedElementsAreArray(senders));
    auto receivers = texts_of(numbers_on(d.dead_receivers, d, false));
    for (const auto& n : texts_of(numbers_on(d.dead_receivers, d, true)))
        receivers.push_back(n);
    EXPECT_THAT(svg.texts.at("receivers"), UnorderedElementsAreArray(receivers));
    EXPECT_THAT(svg.all_texts, testing::Contains("NG"));
}

TEST_F(check_test, a_report_that_cannot_be_written_fails_the_check)
{
    // With a healthy frame, the missing folder is what makes the run fail.
    source.get().add(sim::healthy_frame());
    const auto result = run({"--report", file("no/such/folder/report.svg"), "--seconds", "0.2"});
    EXPECT_EQ(result.status, velmora::orvisto::check::status_failed);
    EXPECT_THAT(result.err, testing::HasSubstr("cannot write the report"));
}

TEST(svg_text, escapes_markup_and_replaces_what_xml_cannot_hold)
{
    using velmora::orvisto::check::xml_text;
    EXPECT_EQ(xml_text("a<b>&\"c'"), "a&lt;b&gt;&amp;&quot;c&apos;");
    EXPECT_EQ(xml_text("55\u2033 \u00e9"), "55\u2033 \u00e9") << "well-formed UTF-8 stays";
    // XML 1.0 forbids the control character 0x01 but allows 0x7f, so only the first is replaced.
    EXPECT_EQ(xml_text(std::string("x\x01y\x7f", 4)), "x?y\x7f");
    EXPECT_EQ(xml_text("\xff\xc0\xaf"), "???") << "no overlong or stray bytes";
    EXPECT_EQ(xml_text("\xed\xa0\x80"), "???") << "no surrogates";
    EXPECT_EQ(xml_text("\xe2\x82"), "??") << "a character cut short";
    // The explicit length of 5 keeps the leading zero byte, which would otherwise end the string
    // at once.
    const auto parsed =
        parse_svg("<svg><text>" + xml_text(std::string("\x00\x1b<&\xf8", 5)) + "</text></svg>");
    EXPECT_TRUE(parsed.well_formed);
}

}  // namespace
