/*
 * Keeps the registered kinds in a list keyed by type, has them read their files, and resolves the
 * names they give one another. Load reads the kinds in list order and then runs Link, which
 * rebuilds the references, the awaiting list and the problems from scratch. Validate adds each
 * kind's own checks to a copy of that result.
 */
#include "engine/content/content.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/engine.h"

namespace engine {

std::string DanglingMessage(RefKind kind, std::string_view name) {
  return Str("no ", RefKindName(kind), " named '", name, "'");
}

Content::Content() = default;
Content::~Content() = default;

Content* Content::Current() {
  Engine* e = Engine::Current();
  return e ? &e->content() : nullptr;
}

void Content::AddKind(std::type_index type, std::unique_ptr<ContentKind> kind) {
  // The raw pointer stays good after the moves below: only ownership changes hands, the object
  // stays where it is.
  ContentKind* added = kind.get();
  auto it = std::find_if(kinds_.begin(), kinds_.end(), [&](auto& k) { return k.first == type; });
  // A replacement takes the old kind's place, so the reading order is unchanged. The old object is
  // destroyed here, and references to it obtained earlier end with it.
  if (it != kinds_.end()) it->second = std::move(kind);
  else kinds_.emplace_back(type, std::move(kind));
  if (!loaded_) return;
  std::vector<ContentProblem> found;
  added->Load(folder_, found);
  for (auto& p : found) Log::Error("content: " + p.ToString());
  readProblems_.insert(readProblems_.end(), found.begin(), found.end());
  // The whole registry is linked again, since the new kind may provide names that earlier files
  // were missing.
  Link();
}

ContentKind* Content::FindKind(std::type_index type) const {
  for (auto& [t, k] : kinds_)
    if (t == type) return k.get();
  return nullptr;
}

bool Content::Load(const ContentFolder& folder, bool logProblems) {
  folder_ = folder;
  readProblems_.clear();
  for (auto& [type, kind] : kinds_) kind->Load(folder_, readProblems_);
  loaded_ = true;
  Link();
  if (logProblems)
    for (auto& p : problems_) Log::Error("content: " + p.ToString());
  return problems_.empty();
}

bool Content::Has(RefKind kind, std::string_view name) const {
  for (auto& [type, k] : kinds_)
    if (k->Provides(kind) && k->Has(kind, name)) return true;
  return false;
}

void Content::Link() {
  references_.clear();
  awaiting_.clear();
  // Starting from the reading problems alone keeps a repeated link from reporting the previous
  // link's problems again.
  problems_ = readProblems_;
  for (auto& [type, kind] : kinds_) kind->CollectReferences(references_);
  for (const ContentReference& ref : references_) {
    bool found = Has(ref.kind, ref.name);
    // An allowed name that is missing only waits. Once it exists, the allowance itself becomes a
    // problem, so the list cannot go stale.
    if (!found && !ref.allowance.empty()) {
      awaiting_.push_back(ref);
    } else if (!found) {
      problems_.push_back({ref.file, ref.path, DanglingMessage(ref.kind, ref.name)});
    } else if (!ref.allowance.empty()) {
      problems_.push_back({ref.file, ref.path,
                           Str("the ", RefKindName(ref.kind), " '", ref.name, "' exists: take it off ", ref.allowance)});
    }
  }
}

std::vector<ContentProblem> Content::Validate() {
  std::vector<ContentProblem> out = problems_;
  for (auto& [type, kind] : kinds_) kind->Check(out);
  // A dangling name is found by the link pass and again by building the tree that
  // holds it; report it once.
  std::vector<ContentProblem> unique;
  for (auto& p : out)
    if (std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(std::move(p));
  return unique;
}

}  // namespace engine
