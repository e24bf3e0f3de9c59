/*
 * Fills the chest panel and chest button that the menu scene has already made, and connects them
 * to a new manager. The sounds are registered first, because the click and the reward table look
 * up clips by name. The manager comes before the close button, the back key and the chest button's
 * listener, since these act through it. The chest button is activated last, once its listener and
 * countdown are in place.
 */
#include "scenes/daily_reward_builder.h"

#include <memory>

#include "core/audio.h"
#include "core/game.h"
#include "menus/card_row_layout.h"
#include "menus/daily_reward_card.h"
#include "menus/daily_reward_manager.h"
#include "menus/daily_reward_sounds.h"
#include "menus/main_menu.h"
#include "menus/menu_back_key.h"
#include "scenes/build_util.h"
#include "scenes/menu_widgets.h"

namespace ls::scenes {

namespace {

using namespace menu;

// A plain picture of one colour: the status backgrounds of a card.
std::shared_ptr<const Picture> Swatch(Color c) {
    // Four pixels of four bytes each, 16 bytes in all. Adding 0.5 rounds to the nearest byte, so a
    // channel of 0.5 becomes 128; channels must lie within 0 to 1 to fit.
    auto picture = std::make_shared<Picture>();
    picture->width = picture->height = 2;
    for (int i = 0; i < 4; ++i)
        for (float channel : {c.r, c.g, c.b, c.a}) picture->rgba.push_back(static_cast<uint8_t>(channel * 255 + 0.5f));
    return picture;
}

// The day card: title, picture, amount, and the status label on its background image.
SceneObject* BuildCardTemplate(Game& game) {
    // Made as a template for the manager to hold, not as a card of the row. The corner pairs are
    // fractions of the parent's box, so the parts keep their proportions at any card size.
    SceneObject* card = game.CreateTemplate("DayCard");
    card->AddComponent<UiRect>();
    AddImage(card, {0.14f, 0.18f, 0.26f, 1}, "rounded");
    Label* day = CellText(game, card, "Day", {0.05f, 0.8f}, {0.95f, 0.96f}, "Day 1", 24, kWhite, TextAlign::Center, true);
    SceneObject* pictureBox = Cell(game, card, "Reward", {0.22f, 0.44f}, {0.78f, 0.78f});
    Image* picture = AddImage(pictureBox, kWhite, "coin");
    picture->preserveAspect = true;  // a tall card in portrait would squash it
    Label* amount = CellText(game, card, "Amount", {0.05f, 0.3f}, {0.95f, 0.44f}, "100", 28, kGold, TextAlign::Center, true);
    SceneObject* statusBox = Cell(game, card, "Status", {0.06f, 0.05f}, {0.94f, 0.26f});
    // Both swatches are made once and shared by pointer, so switching a card's status needs no new
    // picture.
    const auto ready = Swatch({0.18f, 0.62f, 0.3f, 1});
    const auto collected = Swatch({0.3f, 0.33f, 0.4f, 1});
    // The status box starts on the collected swatch; the card component gets both. The white tint
    // leaves the swatch's own colour unchanged.
    AddImage(statusBox, kWhite)->picture = collected;
    Label* status = CellText(game, statusBox, "Text", {0, 0}, {1, 1}, "", 17, kWhite, TextAlign::Center, true);
    card->AddComponent<DailyRewardCard>([&](DailyRewardCard& c) {
        c.dayText = day;
        c.rewardAmountText = amount;
        c.claimStatus = status;
        c.rewardSprite = picture;
        c.claimSprite = ready;
        c.CollectedSprite = collected;
    });
    // No listener is added here, so whoever uses the card has to supply the click action.
    card->AddComponent<Button>();
    return card;
}

}  // namespace

Daily_Reward_Manager* BuildDailyReward(Game& game, MainMenuScene& s, const SceneContent& content) {
    RegisterChestSounds(game.audio());
    const AudioClip* click = game.audio().Find("Click");

    // The panel: a dimmed screen with a row of cards and a close button.
    SceneObject* panel = s.dailyRewardPanel;
    AddImage(panel, kBackdrop);
    SceneObject* box = Cell(game, panel, "Box", {0.04f, 0.14f}, {0.96f, 0.86f});
    KeepBelowBanner(box);
    AddImage(box, kPanel, "rounded");
    CellText(game, box, "Title", {0.05f, 0.84f}, {0.95f, 0.97f}, "DAILY REWARD", 40, kGold, TextAlign::Center, true);
    CellText(game, box, "Hint", {0.05f, 0.75f}, {0.95f, 0.84f}, "Claim a chest every day. Each day pays more.", 24,
             kDim);
    // The row is left empty: the manager receives this container together with the card template.
    SceneObject* container = Cell(game, box, "Days", {0.03f, 0.22f}, {0.97f, 0.74f});
    container->AddComponent<CardRowLayout>();

    SceneObject* host = game.CreateObject("DailyRewardManager");
    host->AddComponent<AudioSource>();
    Daily_Reward_Manager* manager = host->AddComponent<Daily_Reward_Manager>([&](Daily_Reward_Manager& m) {
        // The table keeps the order of the content's list, and each sound name is resolved to its
        // clip here.
        for (const DailyRewardDef& def : content.menu.dailyRewards)
            m.TotalReward.push_back({def.title, def.picture, def.amount, game.audio().Find(def.sound)});
        m.DailyRewardPanel = panel;
        m.DailyRewardContainer = container;
        m.DailyRewardCard = BuildCardTemplate(game);
        // The wait is optional in the content; without it the manager keeps its own default.
        if (content.menu.chestWaitMs) m.msToWait = *content.menu.chestWaitMs;
        m.buttonClickSound = click;
    });
    // The button callbacks hold this reference by value and test it first, so a click does nothing
    // when the manager is gone.
    Ref<Daily_Reward_Manager> chest(manager);
    Button* close = CellButton(game, box, "CloseButton", {0.38f, 0.04f}, {0.62f, 0.17f}, "CLOSE", 28, kQuiet, [chest] {
        if (chest) chest->CloseDailyReward();
    });
    // The back key closes the panel as its close button does.
    if (s.mainMenu)
        if (auto* backKey = s.mainMenu->object().GetComponent<MenuBackKey>()) backKey->SetBack(panel, close);

    // The chest button beside the menu, with the countdown under it.
    SceneObject* button = s.chestButton;
    // Fractions outside 0 to 1 lie beyond the button: 1.0 to 1.28 puts the caption above it, and
    // the timer's -0.34 to -0.04 puts the countdown below, twice as wide as the button.
    CellText(game, button, "Caption", {-0.3f, 1.0f}, {1.3f, 1.28f}, "DAILY", 20, kGold, TextAlign::Center, true);
    manager->mainTimer =
        CellText(game, button, "ChestTimer", {-0.5f, -0.34f}, {1.5f, -0.04f}, "", 20, kWhite, TextAlign::Center, true);
    if (Button* b = button->GetComponent<Button>())
        b->AddListener([chest] {
            if (chest) chest->OpenDailyReward();
        });
    button->SetActive(true);
    return manager;
}

}  // namespace ls::scenes
