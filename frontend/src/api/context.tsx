// The one way the store and the screens reach the command client, so tests can hand them a fake.
import { createContext, useContext } from "react";
import type { ReactNode } from "react";
import { api } from "./index";
import type { Api } from "./index";

export const ApiContext = createContext<Api>(api);

export function ApiProvider({ client, children }: { client: Api; children?: ReactNode }) {
  return <ApiContext.Provider value={client}>{children}</ApiContext.Provider>;
}

export function useApi(): Api {
  return useContext(ApiContext);
}
