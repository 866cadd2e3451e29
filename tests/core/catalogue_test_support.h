// Test catalogues: the shipped data/variables.json with a small JSON merge patch from
// tests/core/data/ applied over it, so a test file names only the tables it pins.
#pragma once

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/catalogue/variables.h"
#include "engine/content/content_folder.h"

namespace catalogue_test {

inline nlohmann::json ShippedJson() {
  nlohmann::json j;
  engine::ContentProblem problem;
  EXPECT_TRUE(engine::ContentFolder::Find().ReadJson(Variables::kFile, j, problem)) << problem.ToString();
  return j;
}

inline nlohmann::json TestData(const std::string& name) {
  std::ifstream in(engine::ContentFolder::BuiltDir() + "/../tests/core/data/" + name);
  EXPECT_TRUE(in.good()) << "missing test catalogue " << name;
  return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
}

inline std::vector<engine::ContentProblem> LoadPatched(const nlohmann::json& patch, Variables& out) {
  nlohmann::json j = ShippedJson();
  j.merge_patch(patch);
  std::vector<engine::ContentProblem> problems;
  Variables::LoadJson(j, "variables.json", out, problems);
  return problems;
}

inline std::string Describe(const std::vector<engine::ContentProblem>& problems) {
  std::string s;
  for (const auto& p : problems) s += p.ToString() + "\n";
  return s;
}

}  // namespace catalogue_test
