#pragma once
// The GUI pass's commands (labels, buttons, pictures), drawn last, in GUI coordinates.
namespace br {

class Gui;
class SpriteBatch;
class GpuTextureCache;
class TextDrawer;

void drawGuiCommands(const Gui& gui, SpriteBatch& batch, GpuTextureCache& textures, TextDrawer& text);

}  // namespace br
