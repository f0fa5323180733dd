// `--describe TYPE`: every authored field of a type with its kind and default (inherited fields
// under their base), enumerations by their values, and an error naming an unknown type.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "app/describe.h"
#include "app/session.h"
#include "platform/core/color.h"
#include "platform/core/engine.h"
#include "platform/math/animation_curve.h"
#include "platform/math/rotation.h"
#include "platform/reflect/editor_event.h"
#include "platform/reflect/reflector.h"

namespace {

// Unnumbered, so Calm is 0 and Busy is 1, the values the enumeration listing must show.
enum class Mood { Calm, Busy };

// A plain record, not a component. Its defaults show up inside the default of Sample's _tags
// array.
struct Tag {
    std::string _label = "x";
    int _weight = 2;
    static void Reflect(engine::Reflector<Tag>& r) {
        r.Field("_label", &Tag::_label);
        r.Field("_weight", &Tag::_weight);
    }
};

class SampleBase : public engine::Component {
public:
    // Must be printed as 0.1, not with the extra digits a float gains when widened to double.
    float _speed = 0.1f;
    static void Reflect(engine::Reflector<SampleBase>& r) { r.Field("_speed", &SampleBase::_speed); }
};

// Has fields of many kinds, most with a default that is not simply zero or empty, so a listing
// that ignored the constructed object would be noticed. A field added here also needs a line in
// the expected listing.
class Sample : public SampleBase {
public:
    // Not the first enumerator, so a default read as plain zero would wrongly show Calm.
    Mood _mood = Mood::Busy;
    // Stored as a quaternion but listed as Euler angles in degrees, the way it is built here.
    glm::quat _turn = engine::math::FromEuler({0, 90, 0});
    engine::Color _tint{1, 0.5f, 0, 1};
    std::vector<Tag> _tags{Tag{}};
    engine::Ref<engine::Transform> _anchor;
    // A line from (0, 0) to (1, 2) has slope 2 / 1 = 2, which is the first key's outTangent and
    // the second key's inTangent in the listing; the two outer tangents are 0.
    engine::AnimationCurve _curve = engine::AnimationCurve::Linear(0, 0, 1, 2);
    std::optional<int> _limit;
    engine::EditorEvent<float> OnFill;

    // The listing shows the fields in the order they are registered here, after those of the base.
    static void Reflect(engine::Reflector<Sample>& r) {
        r.Base<SampleBase>();
        r.ExecutionOrder(-5);
        r.Field("_mood", &Sample::_mood);
        r.Field("_turn", &Sample::_turn);
        r.Field("_tint", &Sample::_tint);
        r.Field("_tags", &Sample::_tags);
        r.Field("_anchor", &Sample::_anchor);
        r.Field("_curve", &Sample::_curve);
        r.Field("_limit", &Sample::_limit);
        r.Field("OnFill", &Sample::OnFill);
    }
};

// The listing's lines with runs of spaces made one (the columns' widths are not the point).
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // Only runs of two or more spaces shrink, so an indented line keeps one leading space, which
    // is why the expected lines begin with one.
    for (std::string line; std::getline(in, line);) lines.push_back(std::regex_replace(line, std::regex(" {2,}"), " "));
    return lines;
}

// Registers the sample types under the names DescribeType looks up and prints; each base, record
// or enumeration comes before the type that uses it.
class Describe : public ::testing::Test {
protected:
    Describe() {
        auto& t = engine.types();
        t.Enum<Mood>("Mood", {{"Calm", Mood::Calm}, {"Busy", Mood::Busy}});
        t.Record<Tag>("Tag");
        t.Component<SampleBase>("SampleBase");
        t.Component<Sample>("Sample");
    }
    engine::Engine engine;
};

TEST_F(Describe, ListsEachFieldWithItsKindAndTheDefaultOfAFreshObjectBasesFirst) {
    std::string out;
    ASSERT_EQ(app::DescribeType(engine.types(), "Sample", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    const std::vector<std::string> expected = {
        "Sample: component, execution order -5, derives from SampleBase",
        " from SampleBase:",
        " _speed float = 0.1",
        " fields of Sample:",
        " _mood Mood (Calm | Busy) = \"Busy\"",
        " _turn rotation = [0,90,0]",
        " _tint colour = [1,0.5,0,1]",
        " _tags array of Tag = [{\"_label\":\"x\",\"_weight\":2}]",
        " _anchor Transform reference = null",
        " _curve curve = {\"keys\":[{\"time\":0,\"value\":0,\"inTangent\":0,\"outTangent\":2},"
        "{\"time\":1,\"value\":2,\"inTangent\":2,\"outTangent\":0}]}",
        " _limit int or null = null",
        " OnFill event(float) = []",
    };
    // Stops the test before the loop could index past the end. More lines than expected are fine,
    // because the notes on how kinds are written follow the fields.
    ASSERT_GE(lines.size(), expected.size()) << out;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i;
    // Then how each kind present is written, and nothing for kinds absent.
    {
        // OnFill is the last field, so cutting there leaves its own line and the notes after it.
        // Sample has references, events and a curve but no layer mask, so that note must be
        // missing.
        const std::string forms = out.substr(out.find("OnFill"));
        EXPECT_NE(forms.find("references: \"#id\""), std::string::npos) << forms;
        EXPECT_NE(forms.find("events: an array of calls"), std::string::npos) << forms;
        EXPECT_NE(forms.find("curves: {\"keys\""), std::string::npos) << forms;
        EXPECT_EQ(forms.find("layer masks"), std::string::npos) << forms;
    }
}

TEST_F(Describe, AnEnumerationListsItsValues) {
    std::string out;
    ASSERT_EQ(app::DescribeType(engine.types(), "Mood", out), 0) << out;
    // Enumerators are listed with their numbers, although the heading says content writes them by
    // name.
    EXPECT_EQ(Lines(out), (std::vector<std::string>{"Mood: enumeration, written by name in content", " Calm = 0",
                                                    " Busy = 1"}));
}

// Names a designer may mistype: the error names what was asked and the near misses, and the
// exit status says it failed.
TEST_F(Describe, AnUnknownTypeIsAnErrorNamingItAndItsNearMisses) {
    struct Case {
        const char* asked;
        const char* suggested;  // nullptr: nothing is near
    };
    // The near misses differ in case, in two swapped letters, or by being only part of the name.
    // The empty name must get no suggestion, even though an empty text is contained in every name.
    for (const Case& c : {Case{"sample", "Sample"}, Case{"Smaple", "Sample"}, Case{"Base", "SampleBase"},
                          Case{"Quarry", nullptr}, Case{"", nullptr}}) {
        std::string out;
        // The error text is returned in `out`, as a listing would be; only the status, 1 instead
        // of 0, tells them apart.
        EXPECT_EQ(app::DescribeType(engine.types(), c.asked, out), 1) << c.asked;
        EXPECT_NE(out.find("unknown type \"" + std::string(c.asked) + "\""), std::string::npos) << out;
        if (c.suggested)
            EXPECT_NE(out.find(std::string("did you mean ") + c.suggested), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("did you mean"), std::string::npos) << out;
    }
}

// The shipped types through the program's own registration: a singleton's order and the default
// its constructor gives, and an abstract type's fields without defaults.
TEST(DescribeShippedTypes, ShowsTheRegisteredOrderDefaultsAndAbstractTypes) {
    // Uses an engine of its own, without the sample types, filled by the registration function the
    // program provides.
    engine::Engine e;
    app::RegisterAllTypes(e.types());
    std::string out;
    ASSERT_EQ(app::DescribeType(e.types(), "SaveManager", out), 0) << out;
    const std::vector<std::string> lines = Lines(out);
    EXPECT_EQ(lines.front(), "SaveManager: component, execution order -210");
    // Searched for anywhere in the listing, so other fields may be added around it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), " _saveIntervalSeconds float = 1"), lines.end()) << out;

    // The same string is passed again, and the check for no " = " relies on its content being
    // replaced: the SaveManager listing contains one.
    ASSERT_EQ(app::DescribeType(e.types(), "QuestBase", out), 0) << out;
    EXPECT_NE(out.find(" _questId"), std::string::npos) << out;
    EXPECT_EQ(out.find(" = "), std::string::npos) << "an abstract type shows no defaults: " << out;
    EXPECT_NE(out.find("no defaults"), std::string::npos) << out;
}

}  // namespace
