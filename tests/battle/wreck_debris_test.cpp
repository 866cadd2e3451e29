// One loose piece of a wreck against the battle's live debris count: it is counted when
// released and uncounted once, however often its object is disabled; it fades by its
// mode (after a wait, at once, or at its first contact, which a later contact does not
// restart); a piece without a picture counts but keeps its look.
#include "engine/core/layers.h"
#include "engine/physics/collider2d.h"
#include "engine/physics/rigidbody2d.h"
#include "engine/render/renderer.h"
#include "tests/battle/battle_test_support.h"
#include "vehicles/scrap.h"

namespace {

class WreckDebris : public battle_test::BattleTest {
 protected:
  // A piece of 0.3 units at (0, y), its picture included unless told otherwise.
  Scrap* Piece(float y, bool withSprite = true) {
    auto* g = engine::GameObject::Create("Debris");
    g->SetLayer(engine::Layers::NameToLayer("Scrap"));
    g->transform().SetPosition({0, y, 0});
    auto* scrap = g->AddComponent<Scrap>();
    scrap->body = g->AddComponent<engine::Rigidbody2D>();
    auto* box = g->AddComponent<engine::BoxCollider2D>();
    box->SetSize({0.3f, 0.3f});
    scrap->collider2d = box;
    if (withSprite) scrap->sprite = g->AddComponent<engine::SpriteRenderer>();
    return scrap;
  }
  // Static ground whose top is at y = 0.
  void Ground() {
    auto* g = engine::GameObject::Create("Ground");
    g->SetLayer(engine::Layers::NameToLayer("Ground"));
    g->transform().SetPosition({0, -0.5f, 0});
    g->AddComponent<engine::Rigidbody2D>()->SetBodyType(engine::RigidbodyType2D::Static);
    g->AddComponent<engine::BoxCollider2D>()->SetSize({20, 1});
  }
  static float Alpha(Scrap* s) { return s->sprite->material().color.a; }
  int Live() const { return tankGame->currentScrapCount; }
};

TEST_F(WreckDebris, APieceIsCountedOnceAndUncountedOnce) {
  Scrap* piece = Piece(5);
  piece->OnCollisionEnter2D({});  // not released yet: the contact changes nothing
  EXPECT_FALSE(piece->IsFadingOut());
  EXPECT_EQ(Live(), 0);
  piece->SetActive(ScrapMode::FadeOnCollision);
  EXPECT_EQ(Live(), 1);
  piece->gameObject().SetActive(false);
  EXPECT_EQ(Live(), 0);
  piece->gameObject().SetActive(true);
  piece->gameObject().SetActive(false);
  EXPECT_EQ(Live(), 0) << "disabled again, not uncounted again";
  engine::Destroy(&piece->gameObject());
  game.RunFrames(1);
  EXPECT_EQ(Live(), 0) << "destroyed after its disable";

  Scrap* plain = Piece(5, false);
  plain->SetActive(ScrapMode::FadeImmediate);
  EXPECT_EQ(Live(), 1) << "a piece without a picture counts";
  EXPECT_FALSE(plain->IsFadingOut());
  engine::Destroy(&plain->gameObject());
  game.RunFrames(1);
  EXPECT_EQ(Live(), 0);
}

TEST_F(WreckDebris, NormalWaitsThenFadesOverItsFadeTime) {
  const Variables& vars = TankGame::variables();
  Scrap* piece = Piece(5);
  piece->body->SetGravityScale(0);
  piece->SetActive(ScrapMode::Normal);
  EXPECT_TRUE(piece->IsFadingOut());
  game.RunSeconds(vars.enemyScrapDuration - 0.1);
  EXPECT_FLOAT_EQ(Alpha(piece), 1);
  game.RunSeconds(0.1 + vars.enemyScrapFadeOutTime / 2);
  EXPECT_NEAR(Alpha(piece), 0.5f, 0.05f);
  game.RunSeconds(vars.enemyScrapFadeOutTime / 2 + 0.1);
  EXPECT_LT(Alpha(piece), 0.05f);
  EXPECT_TRUE(piece) << "a faded piece stays until its wreck goes";
}

TEST_F(WreckDebris, FadeOnCollisionFadesAtItsFirstContactOnly) {
  const Variables& vars = TankGame::variables();
  Ground();
  Scrap* falling = Piece(3);
  Scrap* floating = Piece(6);
  floating->body->SetGravityScale(0);
  falling->SetActive(ScrapMode::FadeOnCollision);
  floating->SetActive(ScrapMode::FadeOnCollision);
  EXPECT_FALSE(falling->IsFadingOut());
  ASSERT_TRUE(game.RunUntil([&] { return falling->IsFadingOut(); }, 120)) << "it lands and starts to fade";
  game.RunSeconds(vars.enemyScrapFadeOutTime / 2);
  float half = Alpha(falling);
  EXPECT_NEAR(half, 0.5f, 0.1f);
  falling->OnCollisionEnter2D({});  // a second contact
  game.RunFrames(2);
  EXPECT_LT(Alpha(falling), half) << "the fade goes on, it does not start over";
  game.RunSeconds(2);
  EXPECT_FALSE(floating->IsFadingOut()) << "a piece that touches nothing never fades";
  EXPECT_FLOAT_EQ(Alpha(floating), 1);
}

}  // namespace
