#pragma once
// ResourceSystem: the wallet as a database subsystem. It lists every resource kind, restores
// their amounts from GameData's resourceData at start (a stored amount, else the starting amount)
// and writes them back before every save. After the download it is the first subscriber of every
// resource's AmountChanged and raises Updated on each change, which marks the save dirty.

#include <vector>

#include "economy/resource.h"
#include "persistence/database_subsystem.h"
#include "platform/core/asset.h"
#include "platform/core/event.h"
#include "platform/reflect/reflector_fwd.h"

namespace game {

class ResourceSystem : public engine::Asset, public IDatabaseSubsystem {
public:
    std::vector<Resource*> resources;

    const std::vector<Resource*>& Resources() const { return resources; }

    engine::Event<>& Updated() override { return _updated; }
    // For each listed resource in order: the stored amount (or its starting amount), set without
    // raising and with every earlier AmountChanged subscriber dropped; then this system listens.
    void Download() override;
    // Each listed resource's amount under its id; ids not listed stay as they are.
    void Upload() override;

    static void Reflect(engine::Reflector<ResourceSystem>& r);

private:
    void OnResourceAmountChanged(int) { _updated.Raise(); }

    engine::Event<> _updated;
};

}  // namespace game
