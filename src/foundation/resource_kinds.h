#pragma once
// The resource kinds whose units travel through the world as pieces, listed once. Every class of
// a kind is made from this list where its family is written, and registered from it under the
// name it is given here:
//
//   X(Kind, Piece)   Piece            the pooled piece (content templates and pools hold it)
//                    Kind##ObjectPool its global pool (foundation/object_pools.h)
//                    Kind##Source     the player's source of pieces (economy/resource_object.h)
//                    Kind##Dropper    what a choppable drops (harvesting/resource_dropper.h; the
//                                     dropped kinds only)
//                    Kind##Collector  the delivery pad (triggers/resource_collectors.h)
//
// Content and saves know the classes by these names (the iron pieces are "GoldObject", the oil
// pieces "DiamondObject"), so a line here is never renamed. Adding a kind is one line here plus
// the content that uses it (its Resource asset, a piece template, the scene's pool object).
//
// Money is not a kind of this list: its bills stack and trail and are written as their own family
// (economy/money.h), though they share the piece and collector templates.

#include <string_view>

// Kinds that choppables drop, in registration order.
#define GAME_DROPPED_RESOURCE_KINDS(X) \
    X(Wood, WoodObject)                \
    X(Iron, GoldObject)                \
    X(Oil, DiamondObject)              \
    X(Crystal, EmeraldObject)

// Every kind with pieces: the dropped ones, then coins, which only buildings and pickups give.
#define GAME_RESOURCE_KINDS(X)     \
    GAME_DROPPED_RESOURCE_KINDS(X) \
    X(Coin, CoinObject)

namespace game {

#define GAME_DECLARE_PIECE(Kind, Piece) class Piece;
GAME_RESOURCE_KINDS(GAME_DECLARE_PIECE)
#undef GAME_DECLARE_PIECE

// Calls f.template operator()<Piece>(kind) for every kind, in list order, for code that works on
// each kind in turn without naming them; the piece classes must be complete where the body of f
// uses them:
//   game::ForEachResourceKind([&]<class Piece>(std::string_view kind) { ... });
template <class F>
void ForEachResourceKind(F&& f) {
#define GAME_VISIT_KIND(Kind, Piece) f.template operator()<Piece>(std::string_view(#Kind));
    GAME_RESOURCE_KINDS(GAME_VISIT_KIND)
#undef GAME_VISIT_KIND
}

// The same over the kinds that choppables drop.
template <class F>
void ForEachDroppedResourceKind(F&& f) {
#define GAME_VISIT_KIND(Kind, Piece) f.template operator()<Piece>(std::string_view(#Kind));
    GAME_DROPPED_RESOURCE_KINDS(GAME_VISIT_KIND)
#undef GAME_VISIT_KIND
}

}  // namespace game
