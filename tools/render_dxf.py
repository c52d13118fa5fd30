#!/usr/bin/python3
"""Render a planetruss drawing (structure.dxf) to a PNG picture.

Usage: render_dxf.py [structure.dxf] [picture.png]

Needs ezdxf and matplotlib (Debian: python3-ezdxf, python3-matplotlib). The drawing's colour 0
(by block) comes out in the foreground colour, colour 1 in red: the undeflected structure and the
labels dark, the deflected structure and the load lines red.
"""
import sys

if len(sys.argv) > 1 and sys.argv[1] in ("-h", "--help"):
    print(__doc__.strip())
    sys.exit(0)

import logging

import ezdxf
import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt
from ezdxf.addons.drawing import Frontend, RenderContext
from ezdxf.addons.drawing.matplotlib import MatplotlibBackend
from ezdxf.addons.drawing.properties import LayoutProperties


# The drawing names no text style; matplotlib falls back to its own font, quietly.
logging.getLogger("matplotlib.font_manager").setLevel(logging.ERROR)


def render(source, target):
    doc = ezdxf.readfile(source)
    figure = plt.figure(figsize=(10, 5), dpi=150)
    axes = figure.add_axes([0, 0, 1, 1])
    layout = LayoutProperties.from_layout(doc.modelspace())
    layout.set_colors("#ffffff")
    Frontend(RenderContext(doc), MatplotlibBackend(axes)).draw_layout(
        doc.modelspace(), finalize=True, layout_properties=layout)
    figure.savefig(target, facecolor="#ffffff")


if __name__ == "__main__":
    render(sys.argv[1] if len(sys.argv) > 1 else "structure.dxf",
           sys.argv[2] if len(sys.argv) > 2 else "structure.png")
