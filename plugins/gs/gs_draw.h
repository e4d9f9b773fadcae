// The draw routines of the primitive types, in OpenGL immediate mode, one
// begin/end pair a primitive. They read the vertex queue and the current
// context; each does nothing while no context is current.
#pragma once

void GsDrawPoint();
void GsDrawLine();  // lines and line strips
void GsDrawTriangle();
void GsDrawTriangleStrip();
void GsDrawTriangleFan();
void GsDrawSprite();
void GsDrawNothing();  // reserved type 7
