// tools/page_gallery/gallery_scenes.h — what the page gallery does with a page before it takes its
// picture: a scene fills the page with real data (a generated file tree, a registry fixture, browser
// profiles) and runs its work, so no list in the picture is empty. A page's scene lives beside the
// gallery in a file of its module (scenes_<module>.cpp) and registers itself with GALLERY_SCENE.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

class Form;
class ShellServices;

struct GalleryScene {
    // Fills the shown page; may pump messages and run the page's operations. `workFolder` is a scratch
    // folder of the run for generated data (removed afterwards).
    std::function<void(Form& page, ShellServices& shell, const std::wstring& workFolder)> prepare;
    // Makes the page in place of the page table's factory, where the gallery must give the page a
    // stand-in of something this machine lacks (a service, a device); empty: the page table's.
    std::function<std::unique_ptr<Form>(ShellServices* shell)> make;
};

inline GalleryScene MakeGalleryScene(decltype(GalleryScene::prepare) prepare,
                                     decltype(GalleryScene::make) make = {}) {
    GalleryScene scene;
    scene.prepare = std::move(prepare);
    scene.make = std::move(make);
    return scene;
}

// Registers the scene of a form class (last registration wins).
bool RegisterGalleryScene(std::wstring_view className, GalleryScene scene);
// The scene of a class, or null.
const GalleryScene* FindGalleryScene(std::wstring_view className);

#define GALLERY_SCENE_CONCAT2(a, b) a##b
#define GALLERY_SCENE_CONCAT(a, b) GALLERY_SCENE_CONCAT2(a, b)
// GALLERY_SCENE(L"TForm_DC", [](Form& page, ShellServices& shell, const std::wstring& folder) {...});
#define GALLERY_SCENE(className, ...)                                 \
    static const bool GALLERY_SCENE_CONCAT(kGalleryScene, __LINE__) = \
        RegisterGalleryScene(className, MakeGalleryScene(__VA_ARGS__))
