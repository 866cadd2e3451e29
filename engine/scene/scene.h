// Scenes: named sets of root objects, loaded and unloaded additively by name.
//
// A scene comes from a registered builder (C++) or from data/scenes/<name>.json, a list
// of object nodes in the template format. Loads and unloads are operations that complete
// at the start of a later frame; the game polls them or awaits them in a routine.
// One scene, "DontDestroyOnLoad", always exists and is never unloaded.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/routine/routine.h"

namespace engine {

class GameObject;

class Scene {
 public:
  const std::string& name() const { return name_; }
  bool isLoaded() const { return loaded_; }
  int handle() const { return id_; }
  int rootCount() const { return static_cast<int>(roots_.size()); }
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class SceneManager;
  friend class Transform;
  friend class GameObject;
  friend class Engine;
  std::string name_;
  int id_ = 0;
  bool loaded_ = true;
  bool persistent_ = false;
  std::vector<std::unique_ptr<GameObject>> roots_;
};

enum class LoadSceneMode { Single, Additive };

// Fills a new scene; returns false with a message to fail the load.
using SceneBuilder = std::function<bool(Scene& scene, std::string& error)>;

class SceneManager {
 public:
  static SceneManager& Current();

  // Global registry of code-built scenes (shared by every engine instance).
  static void RegisterBuilder(const std::string& name, SceneBuilder builder);
  static bool HasBuilder(const std::string& name);

  AsyncOperation LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  AsyncOperation UnloadSceneAsync(const std::string& name);
  // An empty scene, at once.
  Scene* CreateScene(const std::string& name);

  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetActiveScene() const { return active_; }
  bool SetActiveScene(Scene* scene);
  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int index) const;
  Scene& persistentScene() { return *persistent_; }
  // Where new root objects go: the scene being built, else the active scene.
  Scene& creationScene();

  // Moves a root object into the persistent scene (DontDestroyOnLoad).
  void MoveToPersistent(GameObject* object);

  void ProcessOperations();  // engine: completes due operations at frame start
  void DestroyAll();         // engine: shutdown

  explicit SceneManager(int loadFrames);
  ~SceneManager();

 private:
  friend class Engine;
  struct Pending {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    uint64_t dueFrame;
    std::shared_ptr<OperationState> op;
  };
  void CompleteLoad(Pending& p);
  void CompleteUnload(Pending& p);
  void UnloadNow(Scene* scene);

  std::vector<std::unique_ptr<Scene>> scenes_;
  std::vector<Pending> pending_;
  Scene* active_ = nullptr;
  Scene* persistent_ = nullptr;
  Scene* building_ = nullptr;
  int nextId_ = 1;
  int loadFrames_;
};

}  // namespace engine
