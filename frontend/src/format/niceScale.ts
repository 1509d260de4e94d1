// Round axis bounds and ticks for the charts, from the lowest and highest value shown.

export interface Scale {
  min: number;
  max: number;
  ticks: number[];
}

const FACTORS = [0.1, 0.2, 0.25, 0.5, 1, 2, 2.5, 5];

function toCents(value: number): number {
  return Math.round(value * 100) / 100 || 0;
}

export function niceScale(lowest: number, highest: number): Scale {
  if (!Number.isFinite(lowest) || !Number.isFinite(highest)) return { min: 0, max: 1, ticks: [0, 1] };
  const span = highest - lowest || 1;
  const magnitude = 10 ** Math.floor(Math.log10(span));

  let chosen: { step: number; bottom: number; top: number } | null = null;
  for (const factor of FACTORS) {
    const step = Math.max(1, factor * magnitude);
    const bottom = Math.floor(lowest / step) * step;
    const top = Math.max(Math.ceil(highest / step) * step, bottom + step);
    const count = Math.round((top - bottom) / step) + 1;
    if (count < 3 || count > 8) continue;
    // Among candidates of equal extent the earlier, smaller step stays.
    if (chosen === null || top - bottom < chosen.top - chosen.bottom) chosen = { step, bottom, top };
  }
  if (chosen === null) {
    const step = Math.max(1, magnitude);
    const bottom = Math.floor(lowest / step) * step;
    chosen = { step, bottom, top: Math.max(Math.ceil(highest / step) * step, bottom + step) };
  }

  const { step, top } = chosen;
  let { bottom } = chosen;
  // A small dip below zero gets a little room instead of a whole step.
  if (lowest < 0 && -lowest < step / 3) bottom = lowest - 0.02 * (top - lowest);

  const ticks: number[] = [];
  const first = Math.ceil(bottom / step - 1e-9) * step;
  for (let i = 0; first + i * step <= top + step / 2; i += 1) ticks.push(toCents(first + i * step));
  return { min: bottom, max: top, ticks };
}
