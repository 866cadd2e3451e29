// Registers the render component types for templates and the art validator.
#pragma once

namespace engine {
void RegisterRenderContent();
}
