#pragma once
// Meshes of a car's visual parts made from a few sizes, so every car description gets a
// shaped body, cabin, wheels and kit parts without modelled assets. All are centred on
// the origin and span `size` (width x, height y, length z).
#include <memory>
#include <string_view>

#include "platform/render/Mesh.h"

namespace tolvan::CarShapes {

// The lower body: sides that lean in towards the top, a bonnet and tail that slope down.
std::shared_ptr<Mesh> Shell(Vec3 size);
// The glasshouse: narrower at the roof, raked screens front and back.
std::shared_ptr<Mesh> Cabin(Vec3 size);
// A block whose top falls away towards the front (bumpers with a lip, hood scoops).
std::shared_ptr<Mesh> Wedge(Vec3 size);
// A round bar along z (exhaust pipes) or, with `alongX`, along x (tyres).
std::shared_ptr<Mesh> Cylinder(Vec3 size, bool alongX, int sides = 18);
// A wheel rim seen along x: a disc with `spokes` spokes (0: a plain dish).
std::shared_ptr<Mesh> Rim(Vec3 size, int spokes);
// A rear wing: the blade on two uprights.
std::shared_ptr<Mesh> Wing(Vec3 size);

// The named shape of a part description; null for "box" and for names it does not know.
std::shared_ptr<Mesh> Named(std::string_view shape, Vec3 size);
bool Known(std::string_view shape);

}  // namespace tolvan::CarShapes
