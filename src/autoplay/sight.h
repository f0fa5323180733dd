#pragma once
// Sight: what a player sees of the island in one frame, as plain data. The view (autoplay_view/)
// fills it from the game; the policy decides from it alone, so a hand-made Sight is all a test of
// the bot's errands needs. Nothing here knows a game type.
//
// Lists keep their room between frames: Clear() empties them without freeing, so filling a Sight
// allocates nothing once the lists have grown.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

namespace autoplay {

// The resources a player tells apart on screen, by icon and shape. The view maps the content's
// resource names to these in one place (KindOf, autoplay_view/view.cpp).
enum class Kind : std::uint8_t { Wood, Iron, Crystal, Oil, Coins, Money };
inline constexpr int kKindCount = 6;

// Trees, rocks and oil spots drop these; delivery pads that ask for them are the beach's and the
// quarry's gates. Money is paid at the quarry's stands, coins into the east side's house.
constexpr bool IsChopped(Kind k) { return k == Kind::Wood || k == Kind::Iron || k == Kind::Crystal || k == Kind::Oil; }

// A button on screen, by the number the view gave it this frame (an index into its table).
using ButtonId = int;
inline constexpr ButtonId kNoButton = -1;

struct Sight {
    float time = 0.0f;  // game seconds
    bool hasPlayer = false;
    glm::vec3 player{0.0f};
    // The main camera's yaw in degrees: the on-screen stick turns with it.
    float cameraYaw = 0.0f;
    // A fly-over shows a quest's target: the stick does nothing meanwhile.
    bool attention = false;
    // The wallet as the HUD counters show it (a hidden counter reads 0, "1.5K" reads 1500).
    std::array<int, kKindCount> wallet{};
    int Has(Kind k) const { return wallet[static_cast<std::size_t>(k)]; }

    // Every tree, rock and oil spot on show, felled ones too: a felled one grows back around
    // whoever stands in it. `choppable`: standing and unlocked, so a swing takes from it.
    struct Choppable {
        glm::vec3 position{0.0f};
        Kind kind = Kind::Wood;
        bool choppable = false;
    };
    std::vector<Choppable> choppables;

    // Delivery pads still asking, with the amount their sign shows.
    struct Pad {
        glm::vec3 position{0.0f};
        Kind kind = Kind::Wood;
        int asked = 0;
    };
    std::vector<Pad> pads;

    // The quarry: the works' feeding zone, the bill piles, the pad that opens the upgrade menu
    // (and whether its arrow shows), and the menu while it is open.
    struct Works {
        glm::vec3 zone{0.0f};
        Kind takes = Kind::Iron;
        bool full = false;  // holds all it can: it takes nothing until its car is back
    };
    std::vector<Works> works;
    struct Pile {
        glm::vec3 position{0.0f};
        int bills = 0;
    };
    std::vector<Pile> piles;
    bool hasMenuPad = false;
    glm::vec3 menuPad{0.0f};
    bool menuPadArrow = false;
    struct Row {
        glm::vec2 buyAt{0.0f};  // the buy button's centre on screen
        bool buyable = false;   // the buy button answers
        int cost = -1;          // -1: no price shown (the last step is reached)
    };
    bool menuOpen = false;
    ButtonId menuClose = kNoButton;
    std::vector<Row> rows;

    // The tutorial's arrows: where the world arrow or ground path leads, where the UI arrow points.
    bool tutorialWorld = false;
    glm::vec3 tutorialWorldAt{0.0f};
    bool tutorialUi = false;
    glm::vec2 tutorialUiAt{0.0f};

    // The east side: pump refill pads with what each still asks for, and coins lying about.
    struct Refill {
        struct Line {
            Kind kind = Kind::Wood;
            int remaining = 0;
        };
        glm::vec3 position{0.0f};
        std::array<Line, 4> lines{};
        int lineCount = 0;
    };
    std::vector<Refill> refills;
    std::vector<glm::vec3> coins;

    // The quest panel's claim button, while it answers.
    std::vector<ButtonId> claimButtons;

    void Clear() {
        hasPlayer = attention = false;
        wallet.fill(0);
        choppables.clear();
        pads.clear();
        works.clear();
        piles.clear();
        hasMenuPad = menuPadArrow = menuOpen = false;
        menuClose = kNoButton;
        rows.clear();
        tutorialWorld = tutorialUi = false;
        refills.clear();
        coins.clear();
        claimButtons.clear();
    }
};

// Something the game announced, for the bot's event lines.
struct Happening {
    enum class What : std::uint8_t {
        QuestBegun,         // name: quest id, number: quest index
        QuestClaimed,       // name: quest id, number: quest index
        UpgradeBought,      // name: upgrade id, number: level reached
        Unlocked,           // name: unlock id
        Level,              // number: level reached (from 1)
        TutorialBegun,      // number: step index
        TutorialCompleted,  // number: step index
        PumpRefilled,       // name: the pump
        HouseStage,         // name: the house, number: stage reached (from 1)
    };
    What what;
    std::string_view name;
    int number = 0;
};

}  // namespace autoplay
