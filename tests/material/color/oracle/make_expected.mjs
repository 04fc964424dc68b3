// Writes ../oracle_expected.h: light tonal-spot schemes, solver results, palette tones and
// CAM16 values from the reference Material colour utilities, so the C++ tests need no Node.
//
//   node tests/material/color/oracle/make_expected.mjs
//
// Needs the devDependency installed by `npm ci`. The package's ES modules import some of
// their own files without the ".js" extension; resolve_hook.mjs retries those with it.
import { register } from 'node:module';
import { readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const root = join(here, '..', '..', '..', '..');
register(pathToFileURL(join(here, 'resolve_hook.mjs')));
const pkg = join(root, 'node_modules', '@material', 'material-color-utilities');
const mcu = await import(pathToFileURL(join(pkg, 'index.js')).href);
const { version } = JSON.parse(readFileSync(join(pkg, 'package.json'), 'utf8'));

const roles = [
  'primary', 'onPrimary', 'primaryContainer', 'onPrimaryContainer', 'inversePrimary',
  'secondary', 'onSecondary', 'secondaryContainer', 'onSecondaryContainer',
  'tertiary', 'onTertiary', 'tertiaryContainer', 'onTertiaryContainer',
  'error', 'onError', 'errorContainer', 'onErrorContainer',
  'background', 'onBackground', 'surface', 'surfaceDim', 'surfaceBright',
  'surfaceContainerLowest', 'surfaceContainerLow', 'surfaceContainer', 'surfaceContainerHigh',
  'surfaceContainerHighest', 'onSurface', 'surfaceVariant', 'onSurfaceVariant',
  'inverseSurface', 'inverseOnSurface', 'outline', 'outlineVariant', 'shadow', 'scrim',
  'surfaceTint', 'primaryFixed', 'primaryFixedDim', 'onPrimaryFixed', 'onPrimaryFixedVariant',
  'secondaryFixed', 'secondaryFixedDim', 'onSecondaryFixed', 'onSecondaryFixedVariant',
  'tertiaryFixed', 'tertiaryFixedDim', 'onTertiaryFixed', 'onTertiaryFixedVariant',
];

const seeds = [
  ['brandColor', 0xFF0B63F6],
  ['brandColor, half transparent', 0x800B63F6],
  ['red', 0xFFFF0000], ['green', 0xFF00FF00], ['blue', 0xFF0000FF],
  ['cyan', 0xFF00FFFF], ['magenta', 0xFFFF00FF], ['yellow', 0xFFFFFF00],
  ['black', 0xFF000000], ['white', 0xFFFFFFFF], ['grey 80', 0xFF808080], ['grey 01', 0xFF010101],
  ['grey FE', 0xFFFEFEFE], ['near grey, blue by 1', 0xFF808081], ['near grey, red by -1', 0xFF7F8080],
  ['near white, warm', 0xFFFAFAF9], ['near black, green by 1', 0xFF000100],
  ['very dark violet', 0xFF0A0014], ['very dark green', 0xFF000A00], ['very dark red', 0xFF100000],
  ['very light pink', 0xFFFFF0F5], ['very light cyan', 0xFFF0FFFF], ['very light yellow', 0xFFFFFFE0],
  ['yellow, hue 111', 0xFFF5F500], ['olive, hue 111', 0xFF808000], ['lime, hue 116', 0xFFCDDC39],
  ['amber, hue 104 (below the yellow band)', 0xFFFFEB3B], ['orange, tertiary hue in the yellow band', 0xFFFF9800],
  ['Google blue', 0xFF4285F4], ['Material baseline purple', 0xFF6750A4], ['teal', 0xFF006A60],
  ['error red', 0xFFB3261E],
];
// A fixed pseudo-random sample on top of the hand-picked ones.
let state = 20240601;
for (let i = 0; i < 32; i++) {
  state = (Math.imul(state, 1664525) + 1013904223) >>> 0;
  seeds.push([`sample ${i + 1}`, (0xFF000000 | (state >>> 8)) >>> 0]);
}

const hex = (argb) => `0x${(argb >>> 0).toString(16).toUpperCase().padStart(8, '0')}u`;
const num = (x) => (Number.isInteger(x) ? `${x}.0` : `${x}`);

const schemeRows = seeds.map(([label, seed]) => {
  const scheme = new mcu.SchemeTonalSpot(mcu.Hct.fromInt(seed), false, 0.0);
  if (scheme.specVersion !== '2021') throw new Error(`unexpected colour rules: ${scheme.specVersion}`);
  const values = roles.map((role) => hex(mcu.MaterialDynamicColors[role].getArgb(scheme)));
  const lines = [];
  for (let i = 0; i < values.length; i += 7) lines.push(`      ${values.slice(i, i + 7).join(', ')}`);
  return `    {"${label}", ${hex(seed)},\n     {{\n${lines.join(',\n')},\n     }}},`;
});

// Solver: a grid across hue, chroma and tone, up to tone 98.5 (above it the slice of the
// gamut no longer holds the achromatic colour and many hues have no colour at all).
const solveRows = [];
const hues = [0, 25, 45, 90, 109.5, 135, 180, 209.5, 225, 270, 282.5, 315];
for (const hue of hues) {
  for (const chroma of [0, 6, 16, 36, 84, 150]) {
    for (const tone of [0, 1, 5, 10, 25, 40, 50, 60, 75, 87, 90, 95, 98, 98.5, 100]) {
      solveRows.push(`    {${num(hue)}, ${num(chroma)}, ${num(tone)}, ${hex(mcu.Hct.from(hue, chroma, tone).toInt())}},`);
    }
  }
}

// Palettes, tone 99 included: the yellow band's averaging rule and its edges.
const paletteRows = [];
for (const [hue, chroma] of [[111.05, 36], [105, 24], [124.99, 16], [115, 6], [104.99, 36], [125, 36], [282.5, 36], [25, 84]]) {
  const palette = mcu.TonalPalette.fromHueAndChroma(hue, chroma);
  for (const tone of [0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 95, 98, 99, 100]) {
    paletteRows.push(`    {${num(hue)}, ${num(chroma)}, ${num(tone)}, ${hex(palette.tone(tone))}},`);
  }
}

const camRows = [0xFF0B63F6, 0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF808080, 0xFFFFFF00, 0xFF6750A4]
  .map((argb) => {
    const c = mcu.Cam16.fromInt(argb);
    const tone = mcu.Hct.fromInt(argb).tone;
    return `    {${hex(argb)}, ${[c.hue, c.chroma, c.j, c.q, c.m, c.s, c.jstar, c.astar, c.bstar, tone].map(num).join(', ')}},`;
  });

const header = `// Generated by oracle/make_expected.mjs from @material/material-color-utilities ${version}
// (SchemeTonalSpot, light, contrast 0). Do not edit; run the script again instead.
#pragma once

#include <array>

#include "material/color/argb.h"

namespace material::color::oracle {

struct Scheme {
  const char* label;
  Argb seed;
  std::array<Argb, 49> roles;  // in schemeRoles' order
};

// A colour asked by hue, chroma and tone, and what the reference gives for it.
struct Tone {
  double hue;
  double chroma;
  double tone;
  Argb argb;
};

struct Appearance {
  Argb argb;
  double hue, chroma, j, q, m, s, jstar, astar, bstar, tone;
};

inline constexpr Scheme schemes[] = {
${schemeRows.join('\n')}
};

inline constexpr Tone solved[] = {
${solveRows.join('\n')}
};

inline constexpr Tone paletteTones[] = {
${paletteRows.join('\n')}
};

inline constexpr Appearance appearances[] = {
${camRows.join('\n')}
};

}  // namespace material::color::oracle
`;
writeFileSync(join(here, '..', 'oracle_expected.h'), header);
console.log(`wrote ${seeds.length} schemes, ${solveRows.length} solver cases, ${paletteRows.length} palette tones`);
