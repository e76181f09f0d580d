// Custom meshes that make the pop-culture objects read as what they are from
// above: a rocket's banded body and swept fins, a donut's dripping icing, a
// satellite's gridded solar panels and dish, a phone box's paned windows and
// sign, a guitar's fretted neck with strings, and a burger's rounded buns,
// patty, melting cheese and curly lettuce. Each mesh fills the unit space of
// the part that draws it (the part's own scale stretches it), so the data keeps
// every part where it was; vertex colours are shades of the part's material.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "backends/gl/meshes.h"

namespace eh::gl {

const std::vector<std::string>& PopMeshNames();
// The mesh of that name; false when the name is not a pop-culture mesh.
bool BuildPopMesh(std::string_view name, MeshData* out);

}  // namespace eh::gl
