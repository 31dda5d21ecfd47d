// Review histories scheduled by ts-fsrs, the reference implementation of FSRS, for the
// scheduler's test: long-term scheduling (whole days), no fuzz, retention 0.9.
//   node fsrs_reference.js <ts-fsrs package folder> <histories> <seed>
// One line per review: history, day, grade, then the card after it: stability,
// difficulty, scheduled days, lapses.
const path = require('path');
const { fsrs, createEmptyCard, generatorParameters } =
    require(path.join(process.argv[2], 'dist', 'index.cjs'));
const histories = Number(process.argv[3]);
let seed = Number(process.argv[4]) >>> 0;
// A small fixed generator (mulberry32), so that the table is the same at every run.
function random() {
  seed = (seed + 0x6D2B79F5) >>> 0;
  let t = seed;
  t = Math.imul(t ^ (t >>> 15), t | 1);
  t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
  return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
}
const scheduler = fsrs(generatorParameters(
    { enable_fuzz: false, enable_short_term: false, request_retention: 0.9 }));
const firstDay = 2461042;  // 2026-01-01 as a Julian day number
const dateOf = (day) => new Date(Date.UTC(2026, 0, 1, 12) + (day - firstDay) * 86400000);
const out = [];
for (let h = 0; h < histories; ++h) {
  let card = createEmptyCard(dateOf(firstDay));
  let day = firstDay + Math.floor(random() * 30);
  const reviews = 1 + Math.floor(random() * 14);
  for (let k = 0; k < reviews; ++k) {
    // Mostly good, sometimes forgotten, hard or easy.
    const u = random();
    const grade = u < 0.15 ? 1 : u < 0.3 ? 2 : u < 0.85 ? 3 : 4;
    card = scheduler.next(card, dateOf(day), grade).card;
    out.push([h, day, grade, card.stability, card.difficulty, card.scheduled_days, card.lapses]
                 .join(' '));
    // The next review early, on time, late or much later; now and then the same day.
    const v = random();
    const factor = v < 0.05 ? 0 : v < 0.25 ? random() : v < 0.8 ? 1 : 1 + 3 * random();
    day += Math.round(card.scheduled_days * factor);
  }
}
process.stdout.write(out.join('\n') + '\n');
