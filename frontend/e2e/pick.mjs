const m = await import(`./${process.env.PICK_AREA}.mjs`);
const re = new RegExp(process.env.PICK);
export const tests = m.tests.filter(([name]) => re.test(name));
export const programEnv = m.programEnv;
export const finish = m.finish;
export const startsOwnPrograms = m.startsOwnPrograms;
