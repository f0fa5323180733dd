#pragma once
// Stat upgrade groups: a data asset holding, under one group id, the upgrade entries of several
// stats. An entry is the ordered steps of one stat (index 0 = the base step) and the index of the
// step reached; its maximum level is the last step. As a database subsystem the group restores
// each entry's index from "gameData" (writing the reached step's value into the stat) and writes
// the indices back before every save; a purchase raises Updated, which marks the save dirty.
//
// An entry's UpgradeAgent is the menu's view of it: what to show, whether the next step is
// affordable, and events when affordability or the level changes. The agent follows the wallet
// only while a next step exists, and raises OnAffordabilityChanged only when the answer changes.
//
// Every purchase is announced on StatUpgradeEventsChannel (group id, entry id, new index).
//
// Written once over the stat asset, step and value types; the game uses the float version.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "economy/price.h"
#include "foundation/orvik_logger.h"
#include "persistence/database_subsystem.h"
#include "persistence/game_database.h"
#include "platform/core/asset.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"
#include "platform/ui/sprite.h"
#include "progression/stat_upgrade.h"
#include "progression/stat_upgrade_events_channel.h"

namespace game::StatSystem {

template <class TStatAsset, class TStatUpgrade, class TStatValue>
class StatUpgradeGroup : public engine::Asset, public IDatabaseSubsystem {
public:
    class StatUpgradeData {
    public:
        class UpgradeAgent {
        public:
            // Follows the entry (and the wallet for its next price) unless it is at max already.
            explicit UpgradeAgent(StatUpgradeData& data) : _data(&data) {
                if (_data->IsMaxLevel()) return;
                _data->OnUpgrade.Subscribe(this, &UpgradeAgent::HandleUpgrade);
                _listeningToUpgrade = true;
                UpdateData();
            }
            ~UpgradeAgent() {
                StopFollowingPrice();
                if (_listeningToUpgrade) _data->OnUpgrade.Unsubscribe(this, &UpgradeAgent::HandleUpgrade);
            }
            UpgradeAgent(const UpgradeAgent&) = delete;
            UpgradeAgent& operator=(const UpgradeAgent&) = delete;

            engine::Sprite* UpgradeIcon() const { return _data->Icon(); }
            const std::string& UpgradeLabel() const { return _data->Label(); }
            TStatValue CurrentUpgradeValue() const {
                const TStatUpgrade* u = _data->CurrentUpgrade();
                return u ? u->UpgradeValue() : TStatValue{};
            }
            std::string CurrentUpgradeName() const {
                const TStatUpgrade* u = _data->CurrentUpgrade();
                return u ? u->UpgradeName() : std::string();
            }
            std::optional<std::string> NextUpgradeName() const {
                const TStatUpgrade* u = _data->NextUpgrade();
                return u ? std::optional<std::string>(u->UpgradeName()) : std::nullopt;
            }
            // Levels are shown from 1.
            int CurrentUpgradeLevel() const { return _data->CurrentUpgradeIndex() + 1; }
            std::optional<game::Price> NextUpgradePrice() const {
                const TStatUpgrade* u = _data->NextUpgrade();
                return u ? std::optional<game::Price>(u->Price()) : std::nullopt;
            }
            std::optional<TStatValue> NextUpgradeValue() const {
                const TStatUpgrade* u = _data->NextUpgrade();
                return u ? std::optional<TStatValue>(u->UpgradeValue()) : std::nullopt;
            }
            bool CanAffordUpgrade() const { return _data->CanAffordUpgrade(); }
            bool IsMaxLevel() const { return _data->IsMaxLevel(); }
            void Upgrade() { _data->Upgrade(); }

            // With the new answer, only when it changes.
            engine::Event<bool> OnAffordabilityChanged;
            // After each purchase of the entry, once the agent has followed it.
            engine::Event<> OnUpgrade;

        private:
            void UpdateData() {
                StopFollowingPrice();
                if (_data->IsMaxLevel()) return;
                _canAffordCached = _data->CanAffordUpgrade();
                _priceCached = NextUpgradePrice();
                _followedResource.Reset(_priceCached ? _priceCached->Resource() : nullptr);
                if (game::Resource* r = _followedResource.Get())
                    r->AmountChanged.Subscribe(this, &UpgradeAgent::HandleResourceAmountChange);
            }
            void StopFollowingPrice() {
                if (game::Resource* r = _followedResource.Get())
                    r->AmountChanged.Unsubscribe(this, &UpgradeAgent::HandleResourceAmountChange);
                _followedResource.Reset();
            }
            void HandleResourceAmountChange(int) {
                const bool canAfford = _data->CanAffordUpgrade();
                if (canAfford == _canAffordCached) return;
                _canAffordCached = canAfford;
                OnAffordabilityChanged.Raise(canAfford);
            }
            void HandleUpgrade() {
                UpdateData();
                OnUpgrade.Raise();
            }

            StatUpgradeData* _data;
            bool _canAffordCached = false;
            std::optional<game::Price> _priceCached;
            // Checked: when the asset database is torn down the resource may go before the group.
            engine::Ref<game::Resource> _followedResource;
            bool _listeningToUpgrade = false;
        };

        engine::Sprite* _icon = nullptr;
        std::string _id;
        std::string _label;
        TStatAsset* _stat = nullptr;
        std::vector<TStatUpgrade> _upgrades;
        int _currentUpgradeIndex = 0;
        std::string _upgradeGroupId;
        // After each purchase.
        engine::Event<> OnUpgrade;

        StatUpgradeData() = default;
        StatUpgradeData(StatUpgradeData&&) noexcept = default;
        StatUpgradeData& operator=(StatUpgradeData&&) noexcept = default;

        engine::Sprite* Icon() const { return _icon; }
        const std::string& Id() const { return _id; }
        const std::string& Label() const { return _label; }
        TStatAsset* Stat() const { return _stat; }
        const std::vector<TStatUpgrade>& UpgradeList() const { return _upgrades; }
        int CurrentUpgradeIndex() const { return _currentUpgradeIndex; }
        const std::string& UpgradeGroupId() const { return _upgradeGroupId; }

        int MaxUpgradeIndex() const { return static_cast<int>(_upgrades.size()) - 1; }
        // An entry without steps counts as maxed: there is nothing to buy.
        bool IsMaxLevel() const { return _currentUpgradeIndex >= MaxUpgradeIndex(); }
        // The reached step; nullptr only for an entry without steps.
        const TStatUpgrade* CurrentUpgrade() const {
            if (_upgrades.empty()) return nullptr;
            return &_upgrades[static_cast<std::size_t>(std::clamp(_currentUpgradeIndex, 0, MaxUpgradeIndex()))];
        }
        // The step after it; nullptr at max.
        const TStatUpgrade* NextUpgrade() const {
            if (IsMaxLevel()) return nullptr;
            return &_upgrades[static_cast<std::size_t>(_currentUpgradeIndex + 1)];
        }

        UpgradeAgent& GetUpgradeAgent() {
            if (!_upgradeAgent) _upgradeAgent = std::make_unique<UpgradeAgent>(*this);
            return *_upgradeAgent;
        }
        // Forgets the agent and every OnUpgrade subscriber.
        void ClearCache() {
            _upgradeAgent.reset();
            OnUpgrade.Clear();
        }
        void SetGroup(const std::string& groupId) { _upgradeGroupId = groupId; }
        // Sets the index (clamped to the steps) and writes the reached step's value into the stat.
        void InitializeWithUpgradeIndex(int index) {
            _currentUpgradeIndex = std::clamp(index, 0, std::max(0, MaxUpgradeIndex()));
            if (const TStatUpgrade* u = CurrentUpgrade()) u->InitializeStatValue(_stat);
        }

        bool CanAffordUpgrade() const {
            const TStatUpgrade* next = NextUpgrade();
            return next && next->Price().CanAfford();
        }
        // Buys the next step: nothing (and no event) at max or when it is not affordable.
        void Upgrade() {
            if (IsMaxLevel() || !CanAffordUpgrade()) return;
            ++_currentUpgradeIndex;
            CurrentUpgrade()->UpgradeStat(_stat);
            OnUpgrade.Raise();
            StatUpgradeEventsChannel::InvokeUpgradeEvent(_upgradeGroupId, _id, _currentUpgradeIndex);
        }

        static void Reflect(engine::Reflector<StatUpgradeData>& r) {
            r.Field("_icon", &StatUpgradeData::_icon);
            r.Field("_id", &StatUpgradeData::_id);
            r.Field("_label", &StatUpgradeData::_label);
            r.Field("_stat", &StatUpgradeData::_stat);
            r.Field("_upgrades", &StatUpgradeData::_upgrades);
            r.Field("_currentUpgradeIndex", &StatUpgradeData::_currentUpgradeIndex);
        }

    private:
        // Last, so it goes first: the agent unsubscribes from OnUpgrade when it dies.
        std::unique_ptr<UpgradeAgent> _upgradeAgent;
    };

    std::string _groupId;
    std::vector<StatUpgradeData> _upgrades;

    const std::string& GroupId() const { return _groupId; }
    std::vector<StatUpgradeData>& Upgrades() { return _upgrades; }
    const std::vector<StatUpgradeData>& Upgrades() const { return _upgrades; }
    // The entry of `id`, or nullptr.
    StatUpgradeData* FindUpgrade(const std::string& id) {
        for (StatUpgradeData& u : _upgrades)
            if (u._id == id) return &u;
        return nullptr;
    }

    engine::Event<>& Updated() override { return _updated; }

    // Every entry takes its saved index (0 when the group or the entry was never saved), which
    // writes the reached step's value into its stat; then the group follows its purchases.
    void Download() override {
        auto& saved = GameDatabase::GameData().StatUpgradeData()[_groupId];
        for (StatUpgradeData& entry : _upgrades) {
            auto it = saved.find(entry._id);
            if (it != saved.end()) {
                entry.ClearCache();
                entry.InitializeWithUpgradeIndex(it->second);
            } else {
                entry.InitializeWithUpgradeIndex(0);
            }
            entry.SetGroup(_groupId);
            // Once, however often the save data is downloaded.
            entry.OnUpgrade.Unsubscribe(this, &StatUpgradeGroup::InvokeUpdatedEvent);
            entry.OnUpgrade.Subscribe(this, &StatUpgradeGroup::InvokeUpdatedEvent);
        }
    }
    void Upload() override {
        auto& saved = GameDatabase::GameData().StatUpgradeData()[_groupId];
        for (const StatUpgradeData& entry : _upgrades) saved[entry._id] = entry._currentUpgradeIndex;
    }

    static void Reflect(engine::Reflector<StatUpgradeGroup>& r) {
        r.Field("_groupId", &StatUpgradeGroup::_groupId);
        r.Field("_upgrades", &StatUpgradeGroup::_upgrades);
    }

protected:
    void InvokeUpdatedEvent() { _updated.Raise(); }

private:
    engine::Event<> _updated;
};

}  // namespace game::StatSystem

namespace game {

class FloatStatUpgradeSystem : public StatSystem::StatUpgradeGroup<FloatStatAsset, FloatStatUpgrade, float> {
public:
    using Base = StatSystem::StatUpgradeGroup<FloatStatAsset, FloatStatUpgrade, float>;
    static void Reflect(engine::Reflector<FloatStatUpgradeSystem>& r);
};

}  // namespace game
