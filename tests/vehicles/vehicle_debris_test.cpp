// The debris release: every piece becomes a free body on layer "Scrap" with a push in the
// documented ranges, and the debris mode follows the battle's live count.
#include <gtest/gtest.h>

#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/scene/game_object.h"
#include "tests/support/harness.h"
#include "vehicles/vehicle.h"

namespace {

// Checks how the debris mode is chosen from a live count, and what DetachScraps does to a
// vehicle's pieces. The pieces start as children of the vehicle with their bodies not simulated
// and their colliders off; the release switches them on, and one frame lets the physics act before
// the results are read. Gravity is zero and a frame equals one fixed step, so a piece's speed
// comes from the push alone.
struct ModeCase {
  int live;
  bool slow;
  ScrapMode mode;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in ModeCase's namespace.
// Failures then name a case as "24" or "10 slow".
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.live << (c.slow ? " slow" : ""); }
class DebrisMode : public ::testing::TestWithParam<ModeCase> {};

TEST_P(DebrisMode, FollowsTheLiveCount) {
  EXPECT_EQ(Scrap::ModeForLiveCount(GetParam().live, GetParam().slow), GetParam().mode);
}

// The pairs 23 and 24, and 41 and 42, sit on either side of a threshold. When slow is set, 10 and
// 50 give the same mode, so neither threshold applies between them.
INSTANTIATE_TEST_SUITE_P(Thresholds, DebrisMode,
                         ::testing::Values(ModeCase{0, false, ScrapMode::Normal}, ModeCase{23, false, ScrapMode::Normal},
                                           ModeCase{24, false, ScrapMode::FadeOnCollision},
                                           ModeCase{41, false, ScrapMode::FadeOnCollision},
                                           ModeCase{42, false, ScrapMode::FadeImmediate},
                                           ModeCase{10, true, ScrapMode::FadeOnCollision},
                                           ModeCase{50, true, ScrapMode::FadeOnCollision}));

TEST(DebrisRelease, PiecesBecomeFreeBodiesOnTheScrapLayerAndFlyUp) {
  testing_support::TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  engine::Physics2D::SetGravity({0, 0});
  Vehicle* v = engine::GameObject::Create("Wreck")->AddComponent<Vehicle>();
  std::vector<Scrap*> pieces;
  for (int i = 0; i < 6; ++i) {
    auto* g = engine::GameObject::Create("Piece", &v->transform());
    g->transform().SetLocalPosition({static_cast<float>(i) * 3, 0, 0});
    auto* piece = g->AddComponent<Scrap>();
    piece->body = g->AddComponent<engine::Rigidbody2D>();
    piece->body->SetSimulated(false);
    // With a mass of 1, the speed gained is simply force times time.
    piece->body->SetMass(1);
    auto* box = g->AddComponent<engine::BoxCollider2D>();
    box->SetEnabled(false);
    piece->collider2d = box;
    piece->sprite = g->AddComponent<engine::SpriteRenderer>();
    piece->sprite->SetEnabled(false);
    // A separate list for the checks, since the vehicle's own list also receives a null entry.
    pieces.push_back(piece);
    v->scraps.push_back(piece);
  }
  v->scraps.push_back(nullptr);  // a missing piece is skipped
  v->DetachScraps(&v->transform(), 2, ScrapMode::FadeOnCollision);
  game.RunFrames(1);
  const int scrapLayer = engine::Layers::NameToLayer("Scrap");
  for (Scrap* p : pieces) {
    EXPECT_TRUE(p->IsActive());
    EXPECT_EQ(p->gameObject().layer(), scrapLayer);
    EXPECT_TRUE(p->body->simulated());
    EXPECT_TRUE(p->collider2d->enabled());
    EXPECT_TRUE(p->sprite->enabled());
    // Force ((u1 - 0.5) x -70, (u2 + 1) x 150) x 2 over one 0.02 s step on 1 kg.
    engine::Vec2 vel = p->body->velocity();
    // The smallest upward push is 150 x 2 x 0.02 = 6 and the largest is 12. Sideways it is at most
    // 35 x 2 x 0.02 = 1.4 either way.
    EXPECT_GE(vel.y, 150 * 2 * 0.02f - 1e-3f);
    EXPECT_LE(vel.y, 300 * 2 * 0.02f + 1e-3f);
    EXPECT_LE(std::fabs(vel.x), 35 * 2 * 0.02f + 1e-3f);
    EXPECT_FALSE(p->IsFadingOut()) << "fades only at its first contact";
  }
}

TEST(DebrisRelease, PiecesOfAVehicleThatMovedCollideWhereTheyAre) {
  testing_support::TestGame game({.frameStep = 0.02, .fixedDeltaTime = 0.02f});
  engine::Physics2D::SetGravity({0, 0});
  Vehicle* v = engine::GameObject::Create("Wreck")->AddComponent<Vehicle>();
  auto* g = engine::GameObject::Create("Piece", &v->transform());
  auto* piece = g->AddComponent<Scrap>();
  piece->body = g->AddComponent<engine::Rigidbody2D>();
  piece->body->SetSimulated(false);
  auto* box = g->AddComponent<engine::BoxCollider2D>();
  box->SetEnabled(false);
  piece->collider2d = box;
  v->scraps.push_back(piece);
  // These frames run with the piece still at the origin, so a collider left behind there would be
  // found by the last check.
  game.RunFrames(2);
  v->transform().SetPosition({80, 5, 0});  // the vehicle drove on with its sleeping piece
  // A force factor of 0 gives no push, so the piece should stay where the vehicle took it.
  v->DetachScraps(&v->transform(), 0, ScrapMode::Normal);
  game.RunFrames(1);
  engine::Vec3 at = g->transform().position();
  EXPECT_NEAR(at.x, 80, 0.5f);
  // The mask limits both queries to the layer the release puts the piece on.
  const uint32_t scrap = engine::Layers::GetMask({"Scrap"});
  EXPECT_EQ(engine::Physics2D::OverlapPoint({at.x, at.y}, scrap), box) << "its collider is on it";
  EXPECT_EQ(engine::Physics2D::OverlapPoint({0, 0}, scrap), nullptr) << "not where it was made";
}

}  // namespace
