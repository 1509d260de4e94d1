// Types of page-files.mjs for vite.config.ts.
export interface PageFile {
  path: string;
  from: string | undefined;
}
export function readPageFiles(): PageFile[];
export function onlyFileEnding(extension: string): string;
