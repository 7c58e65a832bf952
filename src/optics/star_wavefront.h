// The wavefront of a star at the focus of the mirror, in waves, against a
// reference surface: by default the paraboloid of the same paraxial radius
// (which images a star perfectly), or the target conic itself.
//
// For a star on the axis, the optical path from a plane before the mirror
// to the paraxial focus F (f = R/2) over a surface of sag z(r) is
//   OPL(r) - f = sqrt(r^2 + (f - z)^2) - z - f
//              = (r^2 - 4 f z) / (sqrt(r^2 + (f - z)^2) + f + z),
// zero for the paraboloid z = r^2 / 4f; the wavefront is
// W = (OPL_reference - OPL_surface) / lambda, positive where the glass
// stands high (about twice the height in waves).
//
// Defocus: the eyepiece racked a distance delta_mm from the focus (positive
// outside focus, away from the mirror) adds delta r^2 / (2 f^2) to W, a P-V
// of W_pv = delta / (8 N^2) in length (N = f/D), delta / (8 N^2 lambda)
// waves, times rho^2.
#pragma once

#include <functional>

#include "optics/pupil.h"

namespace knifeedge::optics {

using RadialSag = std::function<double(double r_mm)>;

struct StarMirror {
    double diameter_mm = 0;
    double radius_of_curvature_mm = 0;  // paraxial, R = 2f
    double wavelength_mm = 0;
    RadialSag sag_mm;                   // the surface under test
    RadialSag reference_sag_mm;         // empty: the paraboloid r^2 / 2R
};

// W(rho) of the surface against the reference, plus a defocus of
// defocus_pv_waves rho^2 (positive outside focus).
RadialWavefront star_wavefront(const StarMirror& mirror, double defocus_pv_waves = 0);

// Focuser travel in mm (positive outside focus) to the P-V defocus in
// waves, delta / (8 N^2 lambda), and back.
double defocus_pv_waves(const StarMirror& mirror, double travel_mm);
double defocus_travel_mm(const StarMirror& mirror, double pv_waves);

// W minus its least-squares fit a + b rho^2 over the annulus [obstruction,
// 1] weighted by area (rho d rho): the wavefront at best focus as the
// report's RMS takes it.
RadialWavefront at_best_focus(const RadialWavefront& wavefront, double obstruction);

// The defocus b of that fit, in waves P-V (b rho^2).
double best_focus_pv_waves(const RadialWavefront& wavefront, double obstruction);

}  // namespace knifeedge::optics
