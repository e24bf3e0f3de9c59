/*
 * Turns scored passes into bonus coins paid through the ride's manager. Pass pays a fast pass at
 * once and extends the chain; Update runs the chain's timer on the same game clock and calls
 * EndChain, which pays the combo and leaves its result up for a moment. Once Settled is true,
 * further passes are ignored.
 */
#include "world/pass_bonuses.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/game.h"
#include "core/saturating.h"
#include "core/store.h"
#include "ride/game_manager.h"
#include "world/world_util.h"

namespace ls {

namespace {

constexpr double kResultShownFor = 1.5;  // seconds a paid combo stays on the display

}  // namespace

void PassBonuses::Start() {
    if (!manager) manager = object().GetComponent<GameManager>();
    if (!manager) manager = GameManager::instance;
    Show(comboBox, false);
}

int PassBonuses::ComboBonus(int passes) const {
    if (passes < 2) return 0;
    // 1 + 2 + ... + (passes - 1) links, each worth comboLinkBonus; stops at the top, never wraps.
    const long long links = static_cast<long long>(passes) * (passes - 1) / 2;
    // At 50 coins a link, 4 passes make 4 * 3 / 2 = 6 links and pay 300.
    return static_cast<int>(std::min<long long>(links * comboLinkBonus, std::numeric_limits<int>::max()));
}

// Once the ride has ended or the bike has crashed, passes pay only their own coins.
bool PassBonuses::Settled() const { return wrecked_ || (manager && manager->rideEnded); }

void PassBonuses::Pass(float speed) {
    if (Settled()) return;
    if (speed > highSpeed && highSpeedBonus > 0) {
        ++fastPasses;
        highSpeedCoins = SaturatingAdd(highSpeedCoins, highSpeedBonus);
        if (manager) manager->AddBonus(highSpeedBonus);
    }
    const double now = game().clock().time;
    // With a 3 second window, a pass at 10 s is continued by one at 12.9 s, while one at 13 s
    // starts a new chain at 1.
    chain = chain > 0 && now < chainEndsAt_ ? chain + 1 : 1;
    chainEndsAt_ = now + comboWindow;
    bestCombo = std::max(bestCombo, chain);
    if (chain >= 2) ShowChain();
}

void PassBonuses::Wreck() {
    wrecked_ = true;
    chain = 0;
    Show(comboBox, false);
}

void PassBonuses::Update() {
    const double now = game().clock().time;
    // The end of the ride closes the chain at once, so its combo is paid without waiting out the
    // window.
    if (chain > 0 && (now >= chainEndsAt_ || Settled())) EndChain();
    if (chain >= 2 && comboTimer)
        comboTimer->fillAmount = static_cast<float>(std::clamp((chainEndsAt_ - now) / comboWindow, 0.0, 1.0));
    if (hideAt_ >= 0 && now >= hideAt_) {
        hideAt_ = -1;
        if (chain < 2) Show(comboBox, false);
    }
}

void PassBonuses::EndChain() {
    const int passes = chain;
    // Cleared before paying, so the next Update cannot pay the same chain again.
    chain = 0;
    if (passes < 2 || wrecked_) return;
    const int bonus = ComboBonus(passes);
    ++combosPaid;
    comboCoins = SaturatingAdd(comboCoins, bonus);
    if (manager) manager->AddBonus(bonus);
    // The paid chain stays a moment, its timer empty.
    if (comboTimer) comboTimer->fillAmount = 0;
    hideAt_ = game().clock().time + kResultShownFor;
}

void PassBonuses::ShowChain() {
    char text[32];
    if (comboText) {
        std::snprintf(text, sizeof text, "x%d COMBO", chain);
        comboText->text = text;
    }
    if (comboValue) {
        std::snprintf(text, sizeof text, "+%d", ComboBonus(chain));
        comboValue->text = text;
    }
    // Drops the hide time left by an earlier combo, as the box now shows a running chain.
    hideAt_ = -1;
    Show(comboBox, true);
}

}  // namespace ls
